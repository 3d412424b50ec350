/*
 * Turns ground triangles and obstacle boxes into a Detour mesh by way of Recast, then answers
 * nearest-point and route queries on it. A mesh is built either inside its constructor, where a
 * failure throws, or through a future, which cached() uses to share meshes by name. Queries go
 * through detail(), which collects the future once and keeps a failed build as a message, so they
 * then return empty results. The builder and the one waiting for it settle the thread's priority
 * through two atomics.
 */
#include "engine/navigation/NavMesh.hpp"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Log.hpp"

namespace engine {

namespace {

// Detour accepts at most 6 vertices per polygon; a larger value makes dtCreateNavMeshData() fail.
constexpr int kVertsPerPoly = 6;
// Bounds how far one path search can spread. When the nodes run out, findPath() returns a partial
// path towards the goal.
constexpr int kQueryNodes = 4096;
constexpr int kMostPolys = 512;
constexpr int kMostCorners = 256;
constexpr unsigned short kWalkFlag = 1;

// Frees a Recast object on every way out of build(), including a throw from require(). A failed
// allocation throws here, so the dereference needs no null check.
template <typename T, void (*Free)(T*)>
struct Owned {
    T* p;
    explicit Owned(T* v) : p(v) {
        if (p == nullptr) throw std::runtime_error("navigation mesh: out of memory");
    }
    ~Owned() { Free(p); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    T& operator*() const { return *p; }
};

void require(bool ok, const char* step) {
    if (!ok) throw std::runtime_error(std::string("navigation mesh: ") + step + " failed");
}

struct Voxels {
    int climb = 0;
    int height = 0;
    int radius = 0;
};

Voxels voxels_of(const NavMeshInput& in) {
    Voxels v;
    v.climb = static_cast<int>(std::floor(in.agent_climb / in.cell_height));
    v.height = static_cast<int>(std::ceil(in.agent_height / in.cell_height));
    v.radius = static_cast<int>(std::ceil(in.agent_radius / in.cell_size));
    return v;
}

// Called by the constructors before any build starts, so bad input throws at the caller and not
// inside the future.
void check(const NavMeshInput& in) {
    if (in.triangles.size() < 3 || in.triangles.size() % 3 != 0) {
        throw std::invalid_argument("navigation mesh: the ground needs whole triangles");
    }
}

// The build gives way to the game: at the lowest priority it takes a core only the rest of the
// machine leaves, yet it is never starved. Whoever waits for it gives it back the normal
// priority, where the process may raise it.
[[maybe_unused]] constexpr int kBackgroundNice = 19;  // unused where there are no threads

// Linux applies PRIO_PROCESS with a thread id to that thread alone. The result is ignored because
// a refused change affects only the speed of the build.
void set_nice(int thread, int nice) { setpriority(PRIO_PROCESS, static_cast<id_t>(thread), nice); }

}  // namespace

struct NavMesh::Detail {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    int polygons = 0;

    // The query points into the mesh, so it goes first. Both calls accept null, which lets a
    // half-built Detail be dropped when build() throws.
    ~Detail() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }
};

std::unique_ptr<NavMesh::Detail> NavMesh::build(const NavMeshInput& in) {
    auto detail = std::make_unique<Detail>();
    rcContext ctx(false);
    const Voxels vox = voxels_of(in);

    std::vector<float> verts;
    verts.reserve(in.triangles.size() * 3);
    for (const glm::vec3& p : in.triangles) verts.insert(verts.end(), {p.x, p.y, p.z});
    const int nverts = static_cast<int>(in.triangles.size());
    const int ntris = nverts / 3;
    std::vector<int> tris(static_cast<std::size_t>(nverts));
    // Each triangle keeps its own three vertices. Corners shared by neighbours are simply
    // repeated, which does not matter once the ground is voxels.
    for (int i = 0; i < nverts; ++i) tris[static_cast<std::size_t>(i)] = i;

    float bmin[3];
    float bmax[3];
    rcCalcBounds(verts.data(), nverts, bmin, bmax);
    // The bounds end at the highest ground, so the agent's height is added to leave standing room
    // there.
    bmax[1] += in.agent_height;
    int width = 0;
    int depth = 0;
    rcCalcGridSize(bmin, bmax, in.cell_size, &width, &depth);
    // Checked before the heightfield is allocated, since its memory grows with the cell count:
    // 1000 by 1000 units at a cell size of 0.5 are already 4,000,000 cells.
    if (static_cast<long>(width) * depth > NavMesh::kMostCells) {
        throw std::runtime_error("navigation mesh: the ground is " + std::to_string(width) +
                                 " by " + std::to_string(depth) +
                                 " cells, more than one mesh covers");
    }

    // Ground into voxels, then the solid boxes cut out of the walkable floor.
    Owned<rcHeightfield, rcFreeHeightField> solid(rcAllocHeightfield());
    require(rcCreateHeightfield(&ctx, *solid, width, depth, bmin, bmax, in.cell_size,
                                in.cell_height),
            "heightfield");
    // Zero is Recast's unwalkable area. The next call marks only triangles whose normal points up
    // within 45 degrees, so the winding of the input matters.
    std::vector<unsigned char> areas(static_cast<std::size_t>(ntris), 0);
    rcMarkWalkableTriangles(&ctx, 45.0f, verts.data(), nverts, tris.data(), ntris, areas.data());
    require(rcRasterizeTriangles(&ctx, verts.data(), nverts, tris.data(), areas.data(), ntris,
                                 *solid, vox.climb),
            "rasterising the ground");
    // This filter must run first: it makes low steps walkable again, and run later it could reopen
    // spans that the ledge and headroom filters had closed.
    rcFilterLowHangingWalkableObstacles(&ctx, vox.climb, *solid);
    rcFilterLedgeSpans(&ctx, vox.height, vox.climb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, vox.height, *solid);

    Owned<rcCompactHeightfield, rcFreeCompactHeightfield> open(rcAllocCompactHeightfield());
    require(rcBuildCompactHeightfield(&ctx, vox.height, vox.climb, *solid, *open),
            "compact heightfield");
    for (const NavMeshInput::Box& box : in.obstacles) {
        // Reaching down by the agent's height also closes floor under a raised box. With a height
        // of 1.8, a box from y 1 to 3 closes from -0.8 to 3, which takes in a floor at 0.
        const float lo[3] = {box.min.x, box.min.y - in.agent_height, box.min.z};
        const float hi[3] = {box.max.x, box.max.y, box.max.z};
        rcMarkBoxArea(&ctx, lo, hi, RC_NULL_AREA, *open);
    }
    // Runs after the boxes are cut out, so the agent's radius is kept from them as well as from
    // the ground's edges. Routes can then treat the agent as a point.
    require(rcErodeWalkableArea(&ctx, vox.radius, *open), "keeping off the walls");
    // rcBuildRegions() reads this field. It then drops isolated regions under 8 cells and tries to
    // merge those under 20 into a neighbour.
    require(rcBuildDistanceField(&ctx, *open), "distance field");
    require(rcBuildRegions(&ctx, *open, 0, 8, 20), "regions");

    Owned<rcContourSet, rcFreeContourSet> contours(rcAllocContourSet());
    // The longest edge is given in cells, so 12 units at a cell size of 0.5 become 24.
    require(rcBuildContours(&ctx, *open, 1.3f, static_cast<int>(12.0f / in.cell_size), *contours),
            "contours");
    Owned<rcPolyMesh, rcFreePolyMesh> polys(rcAllocPolyMesh());
    require(rcBuildPolyMesh(&ctx, *contours, kVertsPerPoly, *polys), "polygons");
    Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> heights(rcAllocPolyMeshDetail());
    require(rcBuildPolyMeshDetail(&ctx, *polys, *open, in.cell_size * 6.0f, in.cell_height,
                                  *heights),
            "height detail");
    if ((*polys).npolys == 0) throw std::runtime_error("navigation mesh: nothing is walkable");
    for (int i = 0; i < (*polys).npolys; ++i) {
        (*polys).flags[i] = (*polys).areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
    }

    dtNavMeshCreateParams params{};
    params.verts = (*polys).verts;
    params.vertCount = (*polys).nverts;
    params.polys = (*polys).polys;
    params.polyAreas = (*polys).areas;
    params.polyFlags = (*polys).flags;
    params.polyCount = (*polys).npolys;
    params.nvp = (*polys).nvp;
    params.detailMeshes = (*heights).meshes;
    params.detailVerts = (*heights).verts;
    params.detailVertsCount = (*heights).nverts;
    params.detailTris = (*heights).tris;
    params.detailTriCount = (*heights).ntris;
    params.walkableHeight = in.agent_height;
    params.walkableRadius = in.agent_radius;
    params.walkableClimb = in.agent_climb;
    std::copy(std::begin((*polys).bmin), std::end((*polys).bmin), params.bmin);
    std::copy(std::begin((*polys).bmax), std::end((*polys).bmax), params.bmax);
    params.cs = in.cell_size;
    params.ch = in.cell_height;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    require(dtCreateNavMeshData(&params, &data, &size), "Detour tile");

    Detail& d = *detail;
    d.mesh = dtAllocNavMesh();
    // On success DT_TILE_FREE_DATA hands the tile data to the mesh, which frees it. On failure it
    // is still ours to free, while Detail frees the mesh.
    if (d.mesh == nullptr || dtStatusFailed(d.mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        throw std::runtime_error("navigation mesh: Detour mesh failed");
    }
    d.query = dtAllocNavMeshQuery();
    require(d.query != nullptr && !dtStatusFailed(d.query->init(d.mesh, kQueryNodes)),
            "Detour query");
    d.filter.setIncludeFlags(kWalkFlag);
    d.polygons = (*polys).npolys;
    return detail;
}

NavMesh::NavMesh(const NavMeshInput& in) {
    check(in);
    detail_ = build(in);
}

NavMesh::NavMesh(Background, NavMeshInput in) {
    check(in);
#if VELMARO_HAS_THREADS
    // The worker writes to this object, so the object must stay at its address until the build
    // ends.
    pending_ = std::async(std::launch::async, [this, in = std::move(in)] {
        const int self = gettid();
        set_nice(self, kBackgroundNice);
        worker_.store(self);
        // The worker publishes its id and then reads the flag, while detail() sets the flag and
        // then reads the id. Whichever order they run in, at least one sees the other, so the
        // priority is raised.
        if (waited_for_.load()) set_nice(self, 0);
        return build(in);
    });
#else
    // No worker to build it on: it is built on the calling thread when first needed.
    pending_ = std::async(std::launch::deferred, [in = std::move(in)] { return build(in); });
#endif
}

// Waits for a build still under way, which joins its worker.
NavMesh::~NavMesh() = default;

std::shared_ptr<const NavMesh> NavMesh::cached(const std::string& name, const Factory& make) {
    // The factory runs only on a miss. If it throws, or its triangles are refused, nothing is
    // stored and the next call tries again; a mesh whose later build fails stays cached with its
    // failure.
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;
    std::shared_ptr<const NavMesh> mesh(new NavMesh(Background{}, make()));
    ++builds_;
    cache_.emplace(name, mesh);
    return mesh;
}

// The first call blocks until the build is done, and call_once makes other threads wait for it
// too. A deferred build runs right here, inside get(). A mesh built in its constructor has no
// future and returns at once.
const NavMesh::Detail* NavMesh::detail() const {
    std::call_once(waited_, [this] {
        if (!pending_.valid()) return;
        waited_for_.store(true);
        // Zero means that no worker has announced itself; one that starts later finds the flag
        // set.
        if (const int worker = worker_.load(); worker != 0) set_nice(worker, 0);
        try {
            detail_ = pending_.get();
        } catch (const std::exception& e) {
            failure_ = e.what();
            Log::write(failure_ + "; walkers find their own way");
        }
    });
    return detail_.get();
}

// Waits for the build like the queries do, so it tells whether the mesh is usable and cannot serve
// as a poll.
bool NavMesh::ready() const { return detail() != nullptr; }

const std::string& NavMesh::failure() const {
    detail();
    return failure_;
}

void NavMesh::clear_cache() {
    // Meshes still held elsewhere live on. Dropping the last holder of one still being built waits
    // for its worker.
    cache_.clear();
    builds_ = 0;
}

std::size_t NavMesh::polygon_count() const {
    const Detail* d = detail();
    return d == nullptr ? 0 : static_cast<std::size_t>(d->polygons);
}

std::optional<glm::vec3> NavMesh::nearest(const glm::vec3& point, float reach) const {
    if (detail() == nullptr) return std::nullopt;
    const Detail& d = *detail_;
    const float centre[3] = {point.x, point.y, point.z};
    // The box selects polygons by their bounds, so the point found can lie further away than
    // `reach`. The vertical search stays at 4 units either way.
    const float extents[3] = {reach, 4.0f, reach};
    dtPolyRef ref = 0;
    float found[3];
    // Finding nothing is a success to Detour, with a reference of 0, so both are tested.
    if (dtStatusFailed(d.query->findNearestPoly(centre, extents, &d.filter, &ref, found)) ||
        ref == 0) {
        return std::nullopt;
    }
    return glm::vec3(found[0], found[1], found[2]);
}

// Returns the corners from the start, snapped to the mesh, to the end, or nothing when either has
// no polygon in range. The query keeps its search state inside itself, so const does not allow two
// threads to search one mesh at once.
std::vector<glm::vec3> NavMesh::route(const glm::vec3& from, const glm::vec3& to) const {
    if (detail() == nullptr) return {};
    const Detail& d = *detail_;
    const float extents[3] = {6.0f, 4.0f, 6.0f};
    const float a[3] = {from.x, from.y, from.z};
    const float b[3] = {to.x, to.y, to.z};
    dtPolyRef start = 0;
    dtPolyRef goal = 0;
    float start_at[3];
    float goal_at[3];
    d.query->findNearestPoly(a, extents, &d.filter, &start, start_at);
    if (start == 0) return {};
    // A goal off the mesh (a rooftop, inside a lot) is reached as near as the ground allows.
    const float wide[3] = {40.0f, 200.0f, 40.0f};
    d.query->findNearestPoly(b, wide, &d.filter, &goal, goal_at);
    if (goal == 0) return {};
    dtPolyRef corridor[kMostPolys];
    int count = 0;
    // A corridor longer than the buffer is cut at the far end, which leaves a usable first
    // stretch.
    d.query->findPath(start, goal, start_at, goal_at, &d.filter, corridor, &count, kMostPolys);
    if (count == 0) return {};
    // A partial path ends at the polygon nearest the goal: walk to its closest point.
    float end[3] = {goal_at[0], goal_at[1], goal_at[2]};
    if (corridor[count - 1] != goal) {
        d.query->closestPointOnPoly(corridor[count - 1], goal_at, end, nullptr);
    }
    float corners[kMostCorners * 3];
    int ncorners = 0;
    // Pulls the corridor tight, leaving points only where the way bends. The null arguments skip
    // the per-corner flags and polygons.
    d.query->findStraightPath(start_at, end, corridor, count, corners, nullptr, nullptr,
                              &ncorners, kMostCorners);
    std::vector<glm::vec3> out;
    out.reserve(static_cast<std::size_t>(ncorners));
    for (int i = 0; i < ncorners; ++i) {
        out.emplace_back(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
    }
    return out;
}

}  // namespace engine
