#include "combat/CrowdGrid.hpp"

#include <algorithm>
#include <cmath>

#include "combat/EnemyController.hpp"

namespace velmaro {

std::int64_t CrowdGrid::column(float coordinate) {
    // Far-off or broken positions share the outermost cells rather than overflow.
    constexpr float kLimit = 1e9f;
    const float c = std::floor(coordinate / kCellSize);
    if (!(c > -kLimit)) return static_cast<std::int64_t>(-kLimit);
    return static_cast<std::int64_t>(std::min(c, kLimit));
}

CrowdGrid::Cell CrowdGrid::cell_at(std::int64_t x, std::int64_t z) {
    return x * (std::int64_t{1} << 32) + z;
}

CrowdGrid::Cell CrowdGrid::cell_of(const glm::vec3& at) {
    return cell_at(column(at.x), column(at.z));
}

void CrowdGrid::file(Cell cell, Member member) { cells_[cell].push_back(std::move(member)); }

CrowdGrid::Cell CrowdGrid::join(EnemyController& who, std::uint64_t order, const glm::vec3& at) {
    const Cell cell = cell_of(at);
    file(cell, {order, engine::Ref<EnemyController>(who)});
    return cell;
}

CrowdGrid::Cell CrowdGrid::move(EnemyController& who, Cell from, const glm::vec3& to) {
    const Cell cell = cell_of(to);
    if (cell == from) return from;
    auto it = cells_.find(from);
    if (it == cells_.end()) return cell;
    auto& members = it->second;
    auto self = std::find_if(members.begin(), members.end(),
                             [&](const Member& m) { return m.who.get() == &who; });
    if (self == members.end()) return cell;
    Member moving = std::move(*self);
    members.erase(self);
    if (members.empty()) cells_.erase(it);
    file(cell, std::move(moving));
    return cell;
}

void CrowdGrid::leave(const EnemyController& who, Cell from) {
    auto it = cells_.find(from);
    if (it == cells_.end()) return;
    // Members that died unannounced go with it.
    std::erase_if(it->second,
                  [&](const Member& m) { return !m.who.alive() || m.who.get() == &who; });
    if (it->second.empty()) cells_.erase(it);
}

const std::vector<EnemyController*>& CrowdGrid::near(const glm::vec3& at) {
    found_.clear();
    const std::int64_t x = column(at.x);
    const std::int64_t z = column(at.z);
    for (std::int64_t dx = -1; dx <= 1; ++dx) {
        for (std::int64_t dz = -1; dz <= 1; ++dz) {
            auto it = cells_.find(cell_at(x + dx, z + dz));
            if (it == cells_.end()) continue;
            for (const Member& m : it->second) {
                if (EnemyController* who = m.who.get()) found_.emplace_back(m.order, who);
            }
        }
    }
    std::sort(found_.begin(), found_.end());
    near_.clear();
    for (const auto& [order, who] : found_) near_.push_back(who);
    return near_;
}

}  // namespace velmaro
