#pragma once

class Transform;
class World;

// The shop screen of the SHOP phase on the game's canvas: the close button under the coin counter and a
// glass panel at the bottom with the category tabs, the pages of items (one a category, turned by a drag
// or a tab), the selected item's title and its buy button. The upper half stays clear for the user's
// character, who wears what is tapped.
void BuildShopView(World& _World, Transform& _Canvas);
