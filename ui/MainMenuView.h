#pragma once
#include "ui/View.h"

#include <string>

class FSMManager;
class InputField;
class SaveManager;

// The main menu: the user's name, the play button and the shop button.
class MainMenuView : public View<MainMenuView>
{
public:
    // Set by the builder.
    Ref<InputField> m_PlayerNameField;

    // Looked up on creation.
    Ref<FSMManager> m_FSMManager;
    Ref<SaveManager> m_SaveManager;

    // The field's end-of-edit listener: saves what the field holds, the empty text included.
    void OnNameChanged(std::string _PlayerName);
    void OnPlayButton();
    void OnShopButton();

protected:
    void Awake() override;
    void OnDestroy() override;
};
