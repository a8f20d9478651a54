// The world itself: Bullet set-up, pair filtering by layer, the step and its results.

#include "platform/physics/world_state.hpp"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <algorithm>
#include <btBulletDynamicsCommon.h>
#include <stdexcept>

namespace hc {

// Decides which pairs of objects the broadphase keeps. Static colliders never pair with each
// other, so a city of buildings costs nothing per step; two solids need a dynamic body between
// them; the parts of one body never meet; and the layer matrix has the last word.
class LayerFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        if (a->isStaticObject() && b->isStaticObject())
            return false;
        const bool trigger = !a->hasContactResponse() || !b->hasContactResponse();
        if (!trigger && a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject())
            return false;
        if (a->getUserIndex2() != 0 && a->getUserIndex2() == b->getUserIndex2())
            return false;
        return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) != 0 &&
               (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) != 0;
    }
};

namespace {

// Bullet's world with one more way to step: a step cut into equal parts, kinematic bodies
// moving at the speed of the whole step and forces acting through all parts.
class PartedWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void step_in_parts(btScalar dt, int parts) {
        saveKinematicState(dt);
        applyGravity();
        for (int i = 0; i < parts; ++i)
            internalSingleStepSimulation(dt / static_cast<btScalar>(parts));
        clearForces();
    }
};

// Colliders of one body may sit on different layers; Bullet asks this for every pair of
// compound parts before it tests them.
bool child_pair_allowed(const btCollisionShape* s0, const btCollisionShape* s1) {
    const auto* impl = static_cast<const PhysicsWorld::Impl*>(s0->getUserPointer());
    if (!impl || impl != s1->getUserPointer())
        return true;
    const int l0 = impl->colliders[static_cast<std::size_t>(s0->getUserIndex())].layer;
    const int l1 = impl->colliders[static_cast<std::size_t>(s1->getUserIndex())].layer;
    return ((impl->layer_masks[static_cast<std::size_t>(l0)] >> l1) & 1u) != 0;
}

} // namespace

// A sphere against a box where one of the two is a trigger: Bullet's closed-form test, where
// its general convex test would run a penetration search for every sphere deep inside a box
// (a car's front sensor over another car's wheels). Pairs of solids keep the general test, on
// whose contacts the cars' wheels are tuned.
class TriggerSphereBox : public btCollisionAlgorithmCreateFunc {
public:
    TriggerSphereBox(btCollisionAlgorithmCreateFunc* general, bool sphere_second)
        : general_(general) {
        closed_form_.m_swapped = sphere_second;
    }
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* a,
                                                   const btCollisionObjectWrapper* b) override {
        const bool trigger = !a->getCollisionObject()->hasContactResponse() ||
                             !b->getCollisionObject()->hasContactResponse();
        return trigger ? closed_form_.CreateCollisionAlgorithm(ci, a, b)
                       : general_->CreateCollisionAlgorithm(ci, a, b);
    }

private:
    btCollisionAlgorithmCreateFunc* general_;
    btSphereBoxCollisionAlgorithm::CreateFunc closed_form_;
};

PhysicsWorld::Impl::Impl(const WorldDesc& d) : desc(d), gravity(d.gravity) {
    if (!d.gravity.finite() || !d.bounds_min.finite() || !d.bounds_max.finite())
        throw std::invalid_argument("physics world: gravity and bounds must be finite");
    if (d.joint_substeps < 1 || d.joint_substeps > 16)
        throw std::invalid_argument("physics world: joint_substeps must be 1..16");
    filter = std::make_unique<LayerFilter>();
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    sphere_box = std::make_unique<TriggerSphereBox>(
        config->getCollisionAlgorithmCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE),
        false);
    box_sphere = std::make_unique<TriggerSphereBox>(
        config->getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE), true);
    dispatcher->registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE,
                                            sphere_box.get());
    dispatcher->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE,
                                            box_sphere.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<PartedWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                          config.get());
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(filter.get());
    // Static colliders are put to sleep when added; only awake objects get new bounds.
    world->setForceUpdateAllAabbs(false);
    world->setGravity(to_bt(gravity));
    gCompoundChildShapePairCallback = &child_pair_allowed;
    gCompoundCompoundChildShapePairCallback = &child_pair_allowed;
    layer_masks.fill(kAllLayers);
    colliders.resize(1);
    bodies.resize(1);
    joints.resize(1);
    query_reach = (d.bounds_max - d.bounds_min).magnitude();
}

PhysicsWorld::Impl::~Impl() {
    for (JointRec& j : joints)
        if (j.constraint && j.in_world)
            world->removeConstraint(j.constraint.get());
    for (BodyRec& b : bodies)
        if (b.rb && b.in_world)
            world->removeRigidBody(b.rb.get());
    for (ColliderRec& c : colliders)
        object_out(c);
}

ColliderRec* PhysicsWorld::Impl::collider(ColliderId id) {
    if (id.index == 0 || id.index >= colliders.size())
        return nullptr;
    ColliderRec& c = colliders[id.index];
    return c.live && c.generation == id.generation ? &c : nullptr;
}
const ColliderRec* PhysicsWorld::Impl::collider(ColliderId id) const {
    return const_cast<Impl*>(this)->collider(id);
}
BodyRec* PhysicsWorld::Impl::body(BodyId id) {
    if (id.index == 0 || id.index >= bodies.size())
        return nullptr;
    BodyRec& b = bodies[id.index];
    return b.live && b.generation == id.generation ? &b : nullptr;
}
const BodyRec* PhysicsWorld::Impl::body(BodyId id) const {
    return const_cast<Impl*>(this)->body(id);
}

std::uint32_t PhysicsWorld::Impl::collides_with(std::uint32_t layer_bits) const {
    std::uint32_t mask = 0;
    for (int l = 0; l < kLayerCount; ++l)
        if ((layer_bits >> l) & 1u)
            mask |= layer_masks[static_cast<std::size_t>(l)];
    return mask;
}

void PhysicsWorld::Impl::refilter_all() {
    // Pairs only form when an object enters the broadphase, so every object that can pair is
    // put back in; static colliders just get their new masks.
    for (std::size_t slot = 1; slot < colliders.size(); ++slot) {
        ColliderRec& c = colliders[slot];
        if (!c.live || !c.object_in_world)
            continue;
        if (c.body == 0)
            c.object->getBroadphaseHandle()->m_collisionFilterMask =
                static_cast<int>(layer_masks[static_cast<std::size_t>(c.layer)]);
        else
            sync_object(static_cast<std::uint32_t>(slot));
    }
    for (std::size_t slot = 1; slot < bodies.size(); ++slot)
        if (bodies[slot].live && bodies[slot].in_world) {
            body_to_world(static_cast<std::uint32_t>(slot), false);
            body_to_world(static_cast<std::uint32_t>(slot), true);
        }
}

PhysicsWorld::PhysicsWorld(const WorldDesc& desc) : impl_(std::make_unique<Impl>(desc)) {}
PhysicsWorld::~PhysicsWorld() = default;
PhysicsWorld::PhysicsWorld(PhysicsWorld&&) noexcept = default;
PhysicsWorld& PhysicsWorld::operator=(PhysicsWorld&&) noexcept = default;

void PhysicsWorld::step(float dt) {
    Impl& w = *impl_;
    w.trigger_events.clear();
    w.contact_events.clear();
    w.contact_points.clear();
    w.moved.clear();
    w.left_bounds.clear();
    if (!(dt > 0) || !std::isfinite(dt))
        return;

    // Drag and the angular speed limit act on the velocities the step starts from.
    for (std::uint32_t slot : w.simulated) {
        BodyRec& b = w.bodies[slot];
        btRigidBody& rb = *b.rb;
        b.was_active = !b.kinematic && rb.isActive();
        if (!b.was_active) {
            b.pre_velocity = b.kinematic ? to_vec(rb.getLinearVelocity()) : Vec3{};
            continue;
        }
        btVector3 v = rb.getLinearVelocity() * std::max(0.0f, 1.0f - b.drag * dt);
        btVector3 av = rb.getAngularVelocity() * std::max(0.0f, 1.0f - b.angular_drag * dt);
        const btScalar speed = av.length();
        if (speed > b.max_angular_speed && speed > 0)
            av *= b.max_angular_speed / speed;
        rb.setLinearVelocity(v);
        rb.setAngularVelocity(av);
        b.pre_velocity = to_vec(v);
    }

    // A limb knocked by a contact turns far within one step, past the limits its joint only
    // enforces once they are crossed: while joints act on awake bodies, the step is cut into
    // parts.
    if (w.desc.joint_substeps > 1 && w.joints_awake())
        static_cast<PartedWorld&>(*w.world).step_in_parts(dt, w.desc.joint_substeps);
    else
        w.world->stepSimulation(dt, 0);

    const btVector3 lo = to_bt(w.desc.bounds_min), hi = to_bt(w.desc.bounds_max);
    for (std::size_t i = w.simulated.size(); i-- > 0;) {
        const std::uint32_t slot = w.simulated[i];
        BodyRec& b = w.bodies[slot];
        if (b.kinematic || !(b.was_active || b.rb->isActive()))
            continue;
        const btVector3& p = b.rb->getCenterOfMassPosition();
        const bool inside = p.x() >= lo.x() && p.y() >= lo.y() && p.z() >= lo.z() &&
                            p.x() <= hi.x() && p.y() <= hi.y() && p.z() <= hi.z();
        if (!inside) {
            b.enabled = false;
            for (ColliderId c : b.colliders)
                w.forget_pairs(c.index);
            w.body_to_world(slot, false);
            w.left_bounds.push_back(w.body_id(slot));
            continue;
        }
        // Queries between steps see the bodies where the step left them.
        w.world->updateSingleAabb(b.rb.get());
        w.sync_body_triggers(b);
        w.moved.push_back(w.body_id(slot));
    }
    std::reverse(w.moved.begin(), w.moved.end());
    w.collect_events();
}

Vec3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::set_gravity(Vec3 g) {
    if (!g.finite())
        return;
    impl_->gravity = g;
    impl_->world->setGravity(to_bt(g));
    for (BodyRec& b : impl_->bodies)
        if (b.live) {
            impl_->apply_gravity(b);
            if (b.in_world && !b.kinematic)
                b.rb->activate();
        }
}

void PhysicsWorld::set_layers_collide(int a, int b, bool collide) {
    check_layer(a);
    check_layer(b);
    auto& m = impl_->layer_masks;
    const auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b);
    const std::uint32_t before = m[ua];
    if (collide) {
        m[ua] |= 1u << b;
        m[ub] |= 1u << a;
    } else {
        m[ua] &= ~(1u << b);
        m[ub] &= ~(1u << a);
    }
    if (m[ua] != before)
        impl_->refilter_all();
}

void PhysicsWorld::set_layer_masks(const std::array<std::uint32_t, kLayerCount>& masks) {
    if (masks == impl_->layer_masks)
        return;
    impl_->layer_masks = masks;
    impl_->refilter_all();
}

bool PhysicsWorld::layers_collide(int a, int b) const {
    if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount)
        return false;
    return ((impl_->layer_masks[static_cast<std::size_t>(a)] >> b) & 1u) != 0;
}

std::span<const TriggerEvent> PhysicsWorld::trigger_events() const {
    return impl_->trigger_events;
}
std::span<const ContactEvent> PhysicsWorld::contact_events() const {
    return impl_->contact_events;
}
std::span<const ContactPoint> PhysicsWorld::contact_points(const ContactEvent& e) const {
    const auto& pts = impl_->contact_points;
    if (e.first_point >= pts.size())
        return {};
    const std::size_t n = std::min<std::size_t>(e.point_count, pts.size() - e.first_point);
    return {pts.data() + e.first_point, n};
}
std::span<const BodyId> PhysicsWorld::moved_bodies() const {
    return impl_->moved;
}
std::span<const BodyId> PhysicsWorld::left_bounds() const {
    return impl_->left_bounds;
}
std::size_t PhysicsWorld::body_count() const {
    return impl_->live_bodies;
}
std::size_t PhysicsWorld::collider_count() const {
    return impl_->live_colliders;
}

void check_layer(int layer) {
    if (layer < 0 || layer >= kLayerCount)
        throw std::invalid_argument("physics layer " + std::to_string(layer) + " is outside 0..31");
}

} // namespace hc
