#pragma once
// Where a walker on the ground can go: a navigation mesh built with Recast from flat ground
// pieces with solid boxes standing on them, searched with Detour. Building one takes a
// while, so meshes are kept by name for the life of the process, as the city's other
// resources are: a scene reload finds its mesh already made. A kept mesh is built on a
// worker thread at the lowest priority, so a level is playable at once; the first question
// asked of it waits for the rest of the build. A build that
// fails leaves a mesh that routes nowhere (walkers fall back on what they did without one)
// and a note that reaches the log, on the thread asking, the first time it is asked.

#include <atomic>
#include <cstddef>
#include <functional>
#include <future>
#include <glm/vec3.hpp>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct NavMeshInput {
    struct Box {
        glm::vec3 min{0.0f};
        glm::vec3 max{0.0f};
    };
    // Walkable ground as triangles (three corners each, counter-clockwise seen from above).
    std::vector<glm::vec3> triangles;
    // Solid volumes nobody walks through (buildings).
    std::vector<Box> obstacles;
    float cell_size = 1.0f;     // metres per voxel across
    float cell_height = 0.5f;   // metres per voxel up
    float agent_radius = 1.0f;  // kept from every wall
    float agent_height = 2.0f;
    float agent_climb = 0.5f;
};

class NavMesh {
public:
    using Factory = std::function<NavMeshInput()>;

    // Ground wider than this, in cells either way, is more than one mesh should cover: its
    // build would take seconds and overflows Recast's region numbers.
    static constexpr long kMostCells = 3000L * 3000L;

    // Builds at once. Throws std::invalid_argument for ground that is not whole triangles,
    // std::runtime_error naming the step of the build that failed.
    explicit NavMesh(const NavMeshInput& input);
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // The mesh kept under `name`, built in the background from `make()` the first time it is
    // asked for (`make` itself runs at once). Throws std::invalid_argument as the constructor
    // does, keeping nothing; a build that fails later is kept as a mesh without routes.
    static std::shared_ptr<const NavMesh> cached(const std::string& name, const Factory& make);
    static std::size_t builds() { return builds_; }
    static void clear_cache();

    // The corners of the shortest walk from `from` to `to`, ending at the reachable point
    // nearest `to`; empty when `from` is nowhere near the mesh.
    std::vector<glm::vec3> route(const glm::vec3& from, const glm::vec3& to) const;
    // The nearest point of the mesh within `reach` metres across, if any.
    std::optional<glm::vec3> nearest(const glm::vec3& point, float reach = 4.0f) const;
    std::size_t polygon_count() const;
    // Waits for the build; false when it failed (see failure()).
    bool ready() const;
    // Why the build failed; empty while it succeeded.
    const std::string& failure() const;

private:
    struct Detail;
    struct Background {};
    NavMesh(Background, NavMeshInput input);
    static std::unique_ptr<Detail> build(const NavMeshInput& in);
    // The built mesh, waiting for the worker first; null when the build failed.
    const Detail* detail() const;

    mutable std::unique_ptr<Detail> detail_;
    // Before the future, which joins the worker that writes them.
    std::atomic<int> worker_{0};  // the building thread's id once it runs
    mutable std::atomic<bool> waited_for_{false};
    mutable std::future<std::unique_ptr<Detail>> pending_;
    mutable std::string failure_;
    mutable std::once_flag waited_;

    static inline std::map<std::string, std::shared_ptr<const NavMesh>, std::less<>> cache_;
    static inline std::size_t builds_ = 0;
};

}  // namespace engine
