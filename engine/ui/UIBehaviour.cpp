#include "engine/ui/UIBehaviour.h"

#include "engine/ui/Canvas.h"

void UIBehaviour::OnEnable() { MarkLayoutForRebuild(); }

void UIBehaviour::OnDisable() { MarkLayoutForRebuild(); }

void UIBehaviour::MarkLayoutForRebuild() const { Canvas::MarkLayoutForRebuild(transform()); }
