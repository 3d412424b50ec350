#pragma once
// Where the live enemies stand, in flat cells a little wider than the room each keeps, so
// that an enemy looks only at the few around it for someone too close. Each member keeps the
// order it joined in; neighbours come back in that order, the order the whole crowd is kept
// in, so that pushes add up the same as when every member looked at every other.

#include <cstdint>
#include <glm/vec3.hpp>
#include <utility>
#include <vector>

#include "engine/core/Ref.hpp"

namespace velmaro {

class EnemyController;

class CrowdGrid {
public:
    // Wider than any reach asked of `near` for cells that cannot miss a neighbour.
    static constexpr float kCellSize = 2.5f;

    using Cell = std::int64_t;

    // Files `who` at `at`; returns the cell to hand back to `move` and `leave`.
    Cell join(EnemyController& who, std::uint64_t order, const glm::vec3& at);
    Cell move(EnemyController& who, Cell from, const glm::vec3& to);
    void leave(const EnemyController& who, Cell from);

    // The members filed in the cells around `at` (reach at most kCellSize), in joining order.
    // The list is reused by the next call.
    const std::vector<EnemyController*>& near(const glm::vec3& at);

private:
    struct Member {
        std::uint64_t order = 0;
        engine::Ref<EnemyController> who;
    };

    // An occupied cell: its number, who stands in it.
    struct Filed {
        Cell cell = 0;
        std::vector<Member> members;
    };

    static Cell cell_of(const glm::vec3& at);
    // The first filed cell at or after `cell` in the list's order.
    std::vector<Filed>::iterator first_from(Cell cell);
    static Cell cell_at(std::int64_t x, std::int64_t z);
    static std::int64_t column(float coordinate);
    void file(Cell cell, Member member);
    // The filed cell, or null.
    Filed* find(Cell cell);
    void drop_if_empty(Filed& filed);

    // The occupied cells, sorted by number: a column's cells lie together, in rows along z
    // (numbers stay in order as long as columns fit in 32 bits, which `column` sees to), so
    // the cells around a point are three short runs found by halving.
    std::vector<Filed> cells_;
    std::vector<std::pair<std::uint64_t, EnemyController*>> found_;
    std::vector<EnemyController*> near_;
};

}  // namespace velmaro
