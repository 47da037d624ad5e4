/*
 * Sets up a world in which Preview3D photographs the shop's icon shots as square transparent
 * pictures for the given folder.
 */
#include "content/ShopIcons.h"

#include "content/CameraRig.h"
#include "content/ShopArt.h"
#include "engine/core/World.h"
#include "shop/Preview3D.h"

namespace
{
constexpr int c_IconSize = 256;
}

Preview3D& SpawnShopIconShots(World& _World, const std::string& _Folder)
{
    // The arena's sun, so the icons are shaded as the characters are.
    BuildSun(_World);

    return Preview3D::Spawn(_World, [&](Preview3D& _Tool) {
        // ShopIconShots works out its offsets from each piece's own origin, so the anchor has to
        // be the pivot.
        _Tool.m_Anchor = Preview3D::SnapAnchor::PIVOT;
        _Tool.m_Background = Preview3D::SnapBackground::TRANSPARENT;
        _Tool.m_Resolution = {c_IconSize, c_IconSize};
        _Tool.m_ExportFolder = _Folder;
        _Tool.m_Objects = ShopIconShots();
    });
}
