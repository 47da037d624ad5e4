/*
 * Takes a light's direction from its transform and resets the shared look settings; the values
 * here must match RenderSettings' own initialisers.
 */
#include "engine/render/Light.h"

#include "engine/core/Transform.h"

Vector3 Light::direction() const { return transform().forward(); }

void RenderSettings::Reset()
{
    ambientLight = {0.55f, 0.65f, 0.80f, 1.0f};
    skyTop = {0.38f, 0.66f, 0.95f, 1.0f};
    skyHorizon = {0.85f, 0.93f, 1.0f, 1.0f};
    skyBottom = {0.33f, 0.55f, 0.80f, 1.0f};
    fog = false;
    fogColor = {0.85f, 0.93f, 1.0f, 1.0f};
    fogStart = 50.0f;
    fogEnd = 200.0f;
}
