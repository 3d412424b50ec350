/*
 * Files enemies by the flat square they stand in and gathers those around a point. Callers keep
 * the cell number that join or move returns and hand it back on the next move or leave, as that
 * number is how a member is found again. Cells exist just while someone stands in them, and near
 * sorts what it gathers because the cells themselves are unordered.
 */
#include "combat/CrowdGrid.hpp"

#include <algorithm>
#include <cmath>

#include "combat/EnemyController.hpp"

namespace velmaro {

// Rounds down, so the two sides of zero get different columns: 6.0 falls in column 2, -0.1 in
// column -1.
std::int64_t CrowdGrid::column(float coordinate) {
    // Far-off or broken positions share the outermost cells rather than overflow.
    constexpr float kLimit = 1e9f;
    const float c = std::floor(coordinate / kCellSize);
    // Written as a negated test so that NaN, which fails every comparison, also ends up in the
    // lowest column.
    if (!(c > -kLimit)) return static_cast<std::int64_t>(-kLimit);
    return static_cast<std::int64_t>(std::min(c, kLimit));
}

CrowdGrid::Cell CrowdGrid::cell_at(std::int64_t x, std::int64_t z) {
    // Columns stay within a thousand million either way, less than half of 2^32, so no two pairs
    // share a number and the product fits 64 bits. Columns 2 and -1 give 8589934591.
    return x * (std::int64_t{1} << 32) + z;
}

CrowdGrid::Cell CrowdGrid::cell_of(const glm::vec3& at) {
    return cell_at(column(at.x), column(at.z));
}

CrowdGrid::Filed* CrowdGrid::find(Cell cell) {
    for (Filed& filed : cells_) {
        if (filed.cell == cell) return &filed;
    }
    return nullptr;
}

// May move or remove cells, so a Filed pointer must not be used after this call.
void CrowdGrid::drop_if_empty(Filed& filed) {
    if (!filed.members.empty()) return;
    // Order does not matter: the last cell takes the empty one's place.
    if (&filed != &cells_.back()) filed = std::move(cells_.back());
    cells_.pop_back();
}

void CrowdGrid::file(std::int64_t x, std::int64_t z, Member member) {
    const Cell cell = cell_at(x, z);
    Filed* filed = find(cell);
    if (filed == nullptr) filed = &cells_.emplace_back(Filed{x, z, cell, {}});
    filed->members.push_back(std::move(member));
}

CrowdGrid::Cell CrowdGrid::join(EnemyController& who, std::uint64_t order, const glm::vec3& at) {
    const std::int64_t x = column(at.x);
    const std::int64_t z = column(at.z);
    file(x, z, {order, engine::Ref<EnemyController>(who)});
    return cell_at(x, z);
}

CrowdGrid::Cell CrowdGrid::move(EnemyController& who, Cell from, const glm::vec3& to) {
    const std::int64_t x = column(to.x);
    const std::int64_t z = column(to.z);
    const Cell cell = cell_at(x, z);
    // Most small steps end here, with the member lists untouched.
    if (cell == from) return from;
    Filed* filed = find(from);
    if (filed == nullptr) return cell;
    auto& members = filed->members;
    auto self = std::find_if(members.begin(), members.end(),
                             [&](const Member& m) { return m.who.get() == &who; });
    if (self == members.end()) return cell;
    // The whole member moves, order included, so changing cells does not cost it its place among
    // the neighbours. It is taken out before drop_if_empty can shift the cells.
    Member moving = std::move(*self);
    members.erase(self);
    drop_if_empty(*filed);
    file(x, z, std::move(moving));
    return cell;
}

void CrowdGrid::leave(const EnemyController& who, Cell from) {
    Filed* filed = find(from);
    if (filed == nullptr) return;
    // Members that died unannounced go with it.
    std::erase_if(filed->members,
                  [&](const Member& m) { return !m.who.alive() || m.who.get() == &who; });
    drop_if_empty(*filed);
}

const std::vector<EnemyController*>& CrowdGrid::near(const glm::vec3& at) {
    found_.clear();
    const std::int64_t x = column(at.x);
    const std::int64_t z = column(at.z);
    for (const Filed& filed : cells_) {
        // Keeps the three by three block around the point. At x = 6.0 that is columns 1 to 3, from
        // 2.5 up to 10. A member standing at the point is returned too, so callers skip
        // themselves.
        if (filed.x < x - 1 || filed.x > x + 1 || filed.z < z - 1 || filed.z > z + 1) continue;
        for (const Member& m : filed.members) {
            if (EnemyController* who = m.who.get()) found_.emplace_back(m.order, who);
        }
    }
    std::sort(found_.begin(), found_.end());
    near_.clear();
    for (const auto& [order, who] : found_) near_.push_back(who);
    return near_;
}

}  // namespace velmaro
