/*
 * Answers a missile entering the volume: the enemy that owns the area is hurt if isEnemy is set,
 * then the missile is hidden, sounded and queued for removal in either case.
 */
#include "combat/RocketDamage_AreaHandler.hpp"

#include <glm/vec3.hpp>

#include "combat/CharacterDamage.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "gameplay/SoundManager.hpp"

namespace velmaro {

void RocketDamage_AreaHandler::on_trigger_enter(engine::GameObject& other) {
    if (!other.compare_tag(kHeardTags.front())) return;
    if (isEnemy) {
        if (CharacterDamage* enemy = CharacterDamage::of(game_object())) {
            enemy->ApplyDamage(kDamage, glm::vec3(0.0f), glm::vec3(0.0f), &game_object(), true,
                               false, nullptr, 0.0f);
        }
    }
    remove_missile(other);
}

// The removal is the scene's to finish: the area often dies with its enemy this very frame.
void RocketDamage_AreaHandler::remove_missile(engine::GameObject& missile) {
    // Hidden by hand because the object itself stays in the scene until the delay runs out.
    if (auto* mesh = missile.get_component<engine::MeshRenderer>()) mesh->visible = false;
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlayBlastSound();
    scene().destroy(missile, kRemoveMissileAfter);
}

}  // namespace velmaro
