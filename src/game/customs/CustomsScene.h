// The customisation shop's part of the menu scene: the Customs component on the menu
// controller's object, the category tabs of the customisation panel ("SetNextPanel
// CamberSubPanel", ... "SetNextPanel SensorSubPanel"), each opening its sub-panel and
// easing the camera to the category's close-up anchor; the sub-panels with the camber
// and ride-height sliders ("FrontCambers", "RearCambers", "heightLevel") and their buy
// buttons and hints, the variant tiles ("SetSpoiler 2", "SetRim 3") in "SpoilerPanel"
// and "rimPanel" with their buy buttons, the sensor's buy button and owned panel; and
// the purchase confirmation panel ("ConfirmBuypanel", "ConfirmBuyButton", "CancelBuy").
#pragma once

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace game {

class MainMenu;
struct CustomsSettings;

// Builds the shop into `modification_panel` (a full-screen panel of the canvas), the
// confirmation panel over `canvas`, and the camera anchors beside the garage cars
// (menu._vehicles must exist).
void build_customs_shop(engine::Engine& engine, engine::SceneObject& canvas, engine::SceneObject& modification_panel,
                        MainMenu& menu, const CustomsSettings& settings);

}  // namespace game
