#pragma once

// Seconds a broken tile would wait before coming back (plus a small random offset drawn at each
// break). Kept here until the shared constants header exists.
inline constexpr float c_TileRepopDuration = 10.0f;
