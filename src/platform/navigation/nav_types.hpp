#pragma once
// Value types of the navigation layer: handles, the build input, build settings, query results
// and the descriptions of obstacles and agents. Units: metres, seconds, degrees.

#include "platform/core/math.hpp"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace hc {

// Handles are an index and a generation; zero means none. A stale handle (its target removed)
// is caught on every call: operations do nothing and getters return zero values.
struct NavAgentId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    explicit operator bool() const { return index != 0; }
    bool operator==(const NavAgentId&) const = default;
};

struct NavObstacleId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    explicit operator bool() const { return index != 0; }
    bool operator==(const NavObstacleId&) const = default;
};

// Walkable surfaces carry an area index 0..15; an area mask has bit `a` set for each area `a`
// a query or agent may use.
inline constexpr int kNavAreaCount = 16;
inline constexpr std::uint8_t kNavNotWalkable = 0xff;
inline constexpr std::uint32_t kNavAllAreas = 0xffffffffu;
inline constexpr float kNavUnlimited = std::numeric_limits<float>::infinity();

// A solid box of static geometry (a building, a wall). Its volume blocks walking; its upward
// faces are walkable only when `area` is a walkable area.
struct NavBox {
    Vec3 center{};                       // world, m
    Vec3 half_extents{0.5f, 0.5f, 0.5f}; // m, each at least 0
    Quat rotation{};
    std::uint8_t area = kNavNotWalkable;
};

// What the mesh is built from: a triangle soup with an area per triangle, and solid boxes.
struct NavGeometry {
    std::vector<Vec3> vertices;         // world, m
    std::vector<std::uint32_t> indices; // three per triangle
    std::vector<std::uint8_t> areas;    // one per triangle: 0..15 or kNavNotWalkable
    std::vector<NavBox> boxes;

    void add_triangle(Vec3 a, Vec3 b, Vec3 c, std::uint8_t area = 0);
    // A flat rectangle at height y from (x0, z0) to (x1, z1), facing up.
    void add_ground(float x0, float z0, float x1, float z1, float y = 0, std::uint8_t area = 0);
    void add_box(const NavBox& box) { boxes.push_back(box); }
    std::size_t triangle_count() const { return indices.size() / 3; }
};

struct NavBuildSettings {
    float cell_size = 0.3f;        // m, horizontal voxel size
    float cell_height = 0.2f;      // m, vertical voxel size
    float agent_height = 2.0f;     // m, clearance an agent needs
    float agent_radius = 0.5f;     // m, walls and obstacles are kept this far from the mesh
    float agent_max_climb = 0.75f; // m, highest step an agent walks up
    float agent_max_slope = 45;    // degrees, steepest walkable surface
    int tile_size = 64;            // cells along a tile side, 16..200
    float max_edge_error = 1.3f;   // cells, how far simplified outlines may stray
    int max_obstacles = 256;       // dynamic obstacles carved at once
    int threads = 0;               // build threads; 0 = every core (not part of the cache key)
};

// A mesh could not be built: the text says what was wrong with the input.
class NavMeshError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct NavBuildStats {
    int tiles_x = 0, tiles_y = 0; // grid of tiles
    int tile_layers = 0;          // stacked surfaces over all tiles
    int polygons = 0;
    double seconds = 0;               // spent building or loading
    bool from_cache = false;          // loaded from a cache file, nothing rebuilt
    std::filesystem::path cache_file; // empty without a cache folder
    std::string cache_note; // why the cache was not used ("no cache file", "invalid: ...")
};

// A point on the mesh.
struct NavPoint {
    Vec3 position{};
    float distance = 0;     // from the query position, m
    int area = 0;           // area index of the polygon
    std::uint32_t mask = 0; // 1 << area
};

enum class NavPathStatus : std::uint8_t {
    none,    // no mesh near the start or the end, or no connection at all
    partial, // ends at the reachable point nearest the end
    complete,
};

enum class NavObstacleShape : std::uint8_t { cylinder, box };

// A moving or placed obstacle carved out of the mesh (see NavMesh).
struct NavObstacleDesc {
    NavObstacleShape shape = NavObstacleShape::cylinder;
    Vec3 center{};               // world centre of the shape, m
    float radius = 0.5f;         // cylinder, m
    float height = 2.0f;         // cylinder, m
    Vec3 size{1, 1, 1};          // box edge lengths, m
    float yaw = 0;               // box rotation about the vertical axis, degrees
    float move_threshold = 0.1f; // m: smaller moves (and turns under 2 degrees) do not re-carve
    bool enabled = true;
    std::uint64_t user = 0;
};

struct NavAgentParams {
    float radius = 0.5f;         // m
    float height = 2.0f;         // m
    float speed = 3.5f;          // m/s, top speed along the path
    float acceleration = 8.0f;   // m/s², how fast the velocity may change
    float stopping_distance = 0; // m: the agent stops once this close to its destination
    std::uint32_t area_mask = kNavAllAreas;
    bool avoidance = true;    // steer around other agents
    bool auto_braking = true; // slow down so as to halt at the stopping distance
    bool operator==(const NavAgentParams&) const = default;
};

struct NavAgentDesc {
    Vec3 position{}; // placed at the nearest mesh point within the crowd's snap distance
    NavAgentParams params;
    bool enabled = true;
    std::uint64_t user = 0;
};

struct NavCrowdDesc {
    int max_agents = 1024;             // enabled at once
    float max_agent_radius = 2.0f;     // m, sizes the neighbour grid
    float snap_distance = 2.0f;        // m, how far from a given position an agent may be placed
    Vec3 destination_search{5, 50, 5}; // m, half extents searched around a destination
};

} // namespace hc
