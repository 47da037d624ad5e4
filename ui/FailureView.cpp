/*
 * Restarts from the failure screen directly, without the ads call that EndView makes first.
 */
#include "ui/FailureView.h"

#include "engine/core/SceneManager.h"

void FailureView::OnContinueButton() { SceneManager::LoadScene("Game"); }
