/*
 * Looks the image up once at the start and leaves the timing to ColorPulse, which gets only a
 * function that sets a colour.
 */
#include "ui/Glow.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "ui/ColorPulse.h"

void Glow::Start()
{
    Image* image = GetComponent<Image>();
    if (!image)
    {
        Log::Error("Glow on '" + gameObject().name() + "' has no Image to drive; it does not pulse");
        return;
    }
    // The sequence runs on after Start returns, so the function holds a Ref and checks it at each
    // colour instead of keeping a bare pointer.
    Ref<Image> target = image;
    StartSequence(ColorPulse(
        [target](const Color& _Color) {
            if (Image* i = target.get())
                i->SetColor(_Color);
        },
        m_FromColor, m_ToColor, c_HalfPulseDuration));
}
