/*
 * Sets the header text, logging an error that carries the lost text when no header is linked, and
 * goes on to the next match with or without an ads manager.
 */
#include "ui/EndView.h"

#include "core/AdsManager.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Text.h"

void EndView::SetHeaderText(const std::string& _HeaderText)
{
    if (Text* header = m_Header.get())
        header->SetText(_HeaderText);
    else
        Log::Error("EndView on '" + gameObject().name() + "' has no m_Header for \"" + _HeaderText + "\"");
}

void EndView::OnContinueButton()
{
    if (Corvatool::AdsManager* ads = Corvatool::AdsManager::Instance())
        ads->ShowFS();
    SceneManager::LoadScene("Game");
}
