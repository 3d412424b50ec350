/*
 * Keeps enemies filed by flat cell in one sorted vector, so near reads three short runs instead of
 * the whole crowd. join files a member and returns its cell; the caller must keep that number and
 * pass it to move and leave, because the member is looked for there and nowhere else. A cell is
 * erased when move or leave empties it.
 */
#include "combat/CrowdGrid.hpp"

#include <algorithm>
#include <cmath>

#include "combat/EnemyController.hpp"

namespace velmaro {

std::int64_t CrowdGrid::column(float coordinate) {
    // Far-off or broken positions share the outermost cells rather than overflow.
    constexpr float kLimit = 1e9f;
    const float c = std::floor(coordinate / kCellSize);
    // The negated test also catches NaN, which fails every comparison and must not reach the cast.
    if (!(c > -kLimit)) return static_cast<std::int64_t>(-kLimit);
    return static_cast<std::int64_t>(std::min(c, kLimit));
}

CrowdGrid::Cell CrowdGrid::cell_at(std::int64_t x, std::int64_t z) {
    // Sorts by x first, then z: (0, 1) gives 1, (1, -1) gives 4294967295 and (1, 0) gives
    // 4294967296. Multiplying instead of shifting keeps negative x plain arithmetic.
    return x * (std::int64_t{1} << 32) + z;
}

CrowdGrid::Cell CrowdGrid::cell_of(const glm::vec3& at) {
    return cell_at(column(at.x), column(at.z));
}

std::vector<CrowdGrid::Filed>::iterator CrowdGrid::first_from(Cell cell) {
    return std::lower_bound(cells_.begin(), cells_.end(), cell,
                            [](const Filed& filed, Cell c) { return filed.cell < c; });
}

CrowdGrid::Filed* CrowdGrid::find(Cell cell) {
    const auto at = first_from(cell);
    return at != cells_.end() && at->cell == cell ? &*at : nullptr;
}

void CrowdGrid::drop_if_empty(Filed& filed) {
    if (!filed.members.empty()) return;
    // The index comes from the element's address, so filed must be a reference into cells_. The
    // erase shifts the later cells, so the caller must not use filed afterwards.
    cells_.erase(cells_.begin() + (&filed - cells_.data()));
}

void CrowdGrid::file(Cell cell, Member member) {
    auto at = first_from(cell);
    if (at == cells_.end() || at->cell != cell) at = cells_.insert(at, Filed{cell, {}});
    at->members.push_back(std::move(member));
}

CrowdGrid::Cell CrowdGrid::join(EnemyController& who, std::uint64_t order, const glm::vec3& at) {
    const Cell cell = cell_of(at);
    file(cell, {order, engine::Ref<EnemyController>(who)});
    return cell;
}

CrowdGrid::Cell CrowdGrid::move(EnemyController& who, Cell from, const glm::vec3& to) {
    const Cell cell = cell_of(to);
    if (cell == from) return from;
    Filed* filed = find(from);
    if (filed == nullptr) return cell;
    auto& members = filed->members;
    auto self = std::find_if(members.begin(), members.end(),
                             [&](const Member& m) { return m.who.get() == &who; });
    if (self == members.end()) return cell;
    // Taken out whole, so the joining order travels along. It must leave the old cell before file
    // runs, since an insertion there can reallocate cells_.
    Member moving = std::move(*self);
    members.erase(self);
    drop_if_empty(*filed);
    file(cell, std::move(moving));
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
    // With cells 2.5 wide, a point at x 6, z 1 lies in column 2, row 0, so the search covers
    // columns 1 to 3 and rows -1 to 1.
    const std::int64_t x = column(at.x);
    const std::int64_t z = column(at.z);
    // Each of the three columns' cells around `at` lie side by side in the sorted list.
    for (std::int64_t column_x = x - 1; column_x <= x + 1; ++column_x) {
        const Cell last = cell_at(column_x, z + 1);
        for (auto it = first_from(cell_at(column_x, z - 1)); it != cells_.end() && it->cell <= last;
             ++it) {
            for (const Member& m : it->members) {
                if (EnemyController* who = m.who.get()) found_.emplace_back(m.order, who);
            }
        }
    }
    // Pairs compare by joining order first; the pointer matters only between equal orders.
    std::sort(found_.begin(), found_.end());
    near_.clear();
    for (const auto& [order, who] : found_) near_.push_back(who);
    return near_;
}

}  // namespace velmaro
