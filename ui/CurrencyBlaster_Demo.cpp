/*
 * Polls the space key each frame and starts a burst only while a blaster is linked.
 */
#include "ui/CurrencyBlaster_Demo.h"

#include "engine/input/Input.h"
#include "ui/CurrencyBlaster.h"

void CurrencyBlaster_Demo::Update()
{
    if (Input::GetKeyDown(KeyCode::Space) && m_CurrencyBlaster)
        m_CurrencyBlaster->Blast(c_DemoAmount);
}
