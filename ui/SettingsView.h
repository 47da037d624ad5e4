#pragma once
#include "ui/View.h"

class SaveManager;

// The settings cog, visible in every phase, and the drop-down menu it opens and closes.
class SettingsView : public View<SettingsView>
{
public:
    // Set by the builder: the object that holds the menu's entries.
    Ref<GameObject> m_MenuContainer;

    bool m_IsMenuOpened = false;
    // Looked up on creation.
    Ref<SaveManager> m_SaveManager;

    void OnSettingsButton();
    // The privacy-consent entry: the game collects nothing, so there is nothing to ask.
    void OnGDPRButton();

protected:
    void Awake() override;
};
