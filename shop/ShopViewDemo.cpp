/*
 * Opens the shop screen on Start, if there is one.
 */
#include "shop/ShopViewDemo.h"

#include "shop/ShopView.h"

void ShopViewDemo::Start()
{
    if (ShopView* shop = ShopView::Instance())
        shop->Show();
}
