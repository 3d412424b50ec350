#pragma once
// The robot selection screen: four robots to page through, each with its ratings and price;
// buying with coins, coins for a rewarded video, and select to start the level. Its first
// opening ever walks the player through buy, yes and ok without charging anything.

#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "services/RewardedVideoListenrer.hpp"

namespace velmaro {

class RobotSelectionHandler : public engine::Component, public RewardedVideoListenrer {
public:
    using Group = engine::Ref<engine::GameObject>;
    using ButtonRef = engine::Ref<engine::Button>;

    static constexpr int kRobotCount = 4;
    static constexpr int kCoinsPerVideo = 100;
    static constexpr float kRestingScale = 0.8f;

    // Per robot, by index.
    std::vector<Group> robotSprites;
    std::vector<float> staminaDetails;
    std::vector<float> healthDetails;
    std::vector<float> energyDetails;
    std::vector<float> powerDetails;
    std::vector<int> costDetails;

    engine::Ref<engine::Image> stamina, health, energy, power;
    engine::Ref<engine::Text> cost, totalCoinsText;
    ButtonRef selectButton, buyButton, backButton, rightArrow, leftArrow, watchVideoButton;
    Group confirmationDialogue;
    ButtonRef yesButton, noButton;
    Group purchaseSuccessfulDialogue;
    Group notEnoughCoinsDialogue;
    ButtonRef okButton;
    Group selectedImage;
    Group levelSelection;
    // The clip on the buy, yes and ok buttons that draws the eye during the hint.
    std::string attentionClip = "Attention";

    int currentRobot = 0;
    int totalCoins = 0;
    bool isShowingTutorial = false;

    void on_enable() override;

    void ArrowClicked(bool isLeft);
    void BuyClicked();
    void YesClicked();
    void NoClicked();
    void OkButtonClicked(bool isNotEnoughCoinsDialogue);
    void watchVideoToGetCoins();
    void RewardedVideoComplete() override;
    void SelectClicked();
    void BackClicked();

    void SetTotalCoins();
    void ShowDetailsofGun(int index);
    void SwitchButtons(int index);
    void HideAllRobots();
    void ManageArrowButtons();
    void SetButtonInteractAbles(bool val);

private:
    void StartAttention(const ButtonRef& button);
    void StopAttention(const ButtonRef& button);
    int price(int robot) const;
};

}  // namespace velmaro
