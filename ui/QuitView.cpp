/*
 * Closes the application when the user confirms; staying only hides the question.
 */
#include "ui/QuitView.h"

void QuitView::OnQuitButton() { Application::Quit(); }
