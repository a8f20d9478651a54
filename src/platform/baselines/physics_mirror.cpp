// A plain Bullet copy of a PhysicsWorld for the benchmarks (see the header).

#include "platform/baselines/physics_mirror.hpp"

#include "platform/physics/world_state.hpp"

#include <btBulletDynamicsCommon.h>
#include <vector>

namespace hc::physics_reference {

namespace {

// The pairs ours keeps, with the library's own filter hook: nothing between two static
// objects, no solid pair without a dynamic body in it, nothing within one body, then the
// collision groups.
class SamePairs : public btOverlapFilterCallback {
public:
    // Runs as proxies start to overlap, so an object's flags and user index must be set before it
    // enters the broadphase.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        if (a->isStaticObject() && b->isStaticObject())
            return false;
        // A trigger on either side skips the next test: a kinematic body still meets a static
        // trigger, while the same body against a solid wall is dropped.
        const bool trigger = !a->hasContactResponse() || !b->hasContactResponse();
        if (!trigger && a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject())
            return false;
        // User index 2 holds the slot of the owning body. 0 means no body, so two objects without
        // one are not taken for parts of the same body.
        if (a->getUserIndex2() != 0 && a->getUserIndex2() == b->getUserIndex2())
            return false;
        return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) != 0 &&
               (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) != 0;
    }
};

// Tests only the proxy's group against the layers, replacing the base class's check, so an
// object's own mask has no say. Triggers are not skipped and can be the hit.
struct DownRay : btCollisionWorld::ClosestRayResultCallback {
    DownRay(const btVector3& a, const btVector3& b, const btCollisionObject* skip,
            std::uint32_t layers)
        : ClosestRayResultCallback(a, b), skip_(skip), layers_(layers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return proxy->m_clientObject != skip_ &&
               (static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & layers_) != 0;
    }
    const btCollisionObject* skip_;
    std::uint32_t layers_;
};

// The rigid body points to its shape, and a compound to its parts, without owning them, so all are
// kept together here. Members are destroyed in reverse order, the rigid body before the shapes.
// Growing the vector of bodies moves only the pointers, so the addresses the world holds stay
// good.
struct Body {
    std::unique_ptr<btCollisionShape> shape;
    std::vector<std::unique_ptr<btCollisionShape>> parts;
    std::unique_ptr<btRigidBody> rb;
    std::uint32_t slot = 0; // ours
    Pose offset;            // centre-of-mass frame in the object frame
    bool kinematic = false;
};

// A trigger carried by a body. `body` is an index into Impl::bodies, which stays right because no
// body is removed while the mirror lives.
struct Follower {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;
    std::size_t body = 0;
    btTransform local; // relative to the body's centre-of-mass frame
};

struct Fixed {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;
};

} // namespace

// Owns the Bullet world and all that is in it. The bodies, followers and joints are declared after
// the world and so destroyed before it, which is why the destructor first takes them out, joints
// ahead of the bodies they link.
struct MirrorWorld::Impl {
    SamePairs filter;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<Fixed> statics;
    std::vector<Body> bodies;
    std::vector<Follower> followers;
    std::vector<std::int32_t> by_slot; // ours' body slot -> index in bodies, −1 for none
    std::vector<std::unique_ptr<btConeTwistConstraint>> joints;
    int joint_parts = 1;
    float reach = 0;
    Vec3 middle{};

    ~Impl() {
        for (auto& j : joints)
            world.removeConstraint(j.get());
        for (Follower& f : followers)
            world.removeCollisionObject(f.object.get());
        for (Body& b : bodies)
            world.removeRigidBody(b.rb.get());
        // Statics were never added to the world, only given a broadphase proxy, so their pairs and
        // proxies are released by hand.
        for (Fixed& s : statics) {
            btBroadphaseProxy* proxy = s.object->getBroadphaseHandle();
            broadphase.getOverlappingPairCache()->cleanProxyFromPairs(proxy, &dispatcher);
            broadphase.destroyProxy(proxy, &dispatcher);
        }
    }
};

// Copies bodies, then colliders, then joints. The order matters: the later passes turn ours' slots
// into mirror indices through by_slot, which the body pass fills.
MirrorWorld::MirrorWorld(const PhysicsWorld& ours) : impl_(std::make_unique<Impl>()) {
    const PhysicsWorld::Impl& o = ours.impl();
    Impl& m = *impl_;
    // Set before any object is added, since pairs can form as soon as proxies are created.
    m.broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&m.filter);
    // A step then refreshes the boxes of active objects only, so code that moves an object by hand
    // calls updateSingleAabb itself.
    m.world.setForceUpdateAllAabbs(false);
    m.world.setGravity(to_bt(o.gravity));
    m.reach = o.query_reach;
    m.middle = (o.desc.bounds_min + o.desc.bounds_max) * 0.5f;
    m.by_slot.assign(o.bodies.size(), -1);

    // Slot 0 stands for no body, which the tests of c.body and j.connected below rely on.
    for (std::uint32_t slot = 1; slot < o.bodies.size(); ++slot) {
        const BodyRec& b = o.bodies[slot];
        if (!b.live || !b.in_world)
            continue;
        const btRigidBody& theirs = *b.rb;
        Body copy;
        copy.slot = slot;
        copy.offset = b.offset;
        copy.kinematic = b.kinematic;
        // Whether a compound is in use is read off the original; otherwise the first child's shape
        // is used directly, without a compound around it.
        if (theirs.getCollisionShape() == b.compound.get()) {
            auto compound = std::make_unique<btCompoundShape>(
                true, static_cast<int>(b.compound->getNumChildShapes()));
            for (int i = 0; i < b.compound->getNumChildShapes(); ++i) {
                auto& part = copy.parts.emplace_back(
                    make_shape(o.colliders[b.children[static_cast<std::size_t>(i)]].shape));
                compound->addChildShape(b.compound->getChildTransform(i), part.get());
            }
            copy.shape = std::move(compound);
        } else {
            copy.shape = make_shape(o.colliders[b.children[0]].shape);
        }
        // The mass is recovered from its inverse, 0.25 giving 4. An inverse of 0 marks a body that
        // forces cannot move, which is built with mass 0 and no inertia instead of dividing by
        // zero.
        const btScalar inverse_mass = theirs.getInvMass();
        btRigidBody::btRigidBodyConstructionInfo info(
            inverse_mass > 0 ? 1 / inverse_mass : 0, nullptr, copy.shape.get(),
            inverse_mass > 0 ? theirs.getLocalInertia() : btVector3(0, 0, 0));
        info.m_startWorldTransform = theirs.getWorldTransform();
        copy.rb = std::make_unique<btRigidBody>(info);
        btRigidBody& rb = *copy.rb;
        rb.setUserIndex2(static_cast<int>(slot));
        rb.setCollisionFlags(theirs.getCollisionFlags());
        rb.setFlags(theirs.getFlags());
        rb.setLinearFactor(theirs.getLinearFactor());
        rb.setAngularFactor(theirs.getAngularFactor());
        rb.setSleepingThresholds(theirs.getLinearSleepingThreshold(),
                                 theirs.getAngularSleepingThreshold());
        const btBroadphaseProxy* proxy = theirs.getBroadphaseHandle();
        m.world.addRigidBody(&rb, proxy->m_collisionFilterGroup, proxy->m_collisionFilterMask);
        // Comes after addRigidBody, which can overwrite a body's gravity with the world's.
        rb.setGravity(theirs.getGravity());
        rb.forceActivationState(theirs.getActivationState());
        rb.setLinearVelocity(theirs.getLinearVelocity());
        rb.setAngularVelocity(theirs.getAngularVelocity());
        // Taken before the push, so the current size is the index the copy is about to get.
        m.by_slot[slot] = static_cast<std::int32_t>(m.bodies.size());
        m.bodies.push_back(std::move(copy));
    }

    for (std::uint32_t slot = 1; slot < o.colliders.size(); ++slot) {
        const ColliderRec& c = o.colliders[slot];
        if (!c.live || !c.object_in_world)
            continue;
        const btCollisionObject& theirs = *c.object;
        const btBroadphaseProxy* proxy = theirs.getBroadphaseHandle();
        auto shape = make_shape(c.shape);
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(shape.get());
        object->setCollisionFlags(theirs.getCollisionFlags());
        object->setUserIndex2(static_cast<int>(c.body));
        object->setWorldTransform(theirs.getWorldTransform());
        // A collider with its own object follows its body if that body was mirrored; otherwise it
        // stays where it is, among the statics.
        if (c.body != 0 && m.by_slot[c.body] >= 0) {
            m.world.addCollisionObject(object.get(), proxy->m_collisionFilterGroup,
                                       proxy->m_collisionFilterMask);
            // Bullet skips a pair when both sides are inactive, so the trigger is kept awake to be
            // tested against sleeping bodies too.
            object->forceActivationState(DISABLE_DEACTIVATION);
            const Body& body = m.bodies[static_cast<std::size_t>(m.by_slot[c.body])];
            // Moves the shape's pose from the object frame to the centre-of-mass frame. Without
            // rotation, a centre 1 up and a shape 3 up give a local pose 2 up.
            const btTransform local = to_bt(compose(inverse(body.offset), shape_frame(c)));
            m.followers.push_back({std::move(shape), std::move(object),
                                   static_cast<std::size_t>(m.by_slot[c.body]), local});
            continue;
        }
        // Inactive from the start, so a static and a sleeping body cost no narrowphase work.
        object->forceActivationState(ISLAND_SLEEPING);
        btVector3 lo, hi;
        shape->getAabb(object->getWorldTransform(), lo, hi);
        // Only the broadphase learns of the object, with bounds computed this once, so steps do
        // not loop over statics while pairs and rays still find them.
        object->setBroadphaseHandle(m.broadphase.createProxy(
            lo, hi, shape->getShapeType(), object.get(), proxy->m_collisionFilterGroup,
            proxy->m_collisionFilterMask, &m.dispatcher));
        m.statics.push_back({std::move(shape), std::move(object)});
    }

    // The acting joints (the limbs of fallen ragdolls), which make ours cut its steps.
    m.joint_parts = o.desc.joint_substeps;
    for (std::uint32_t slot : o.acting_joints) {
        const JointRec& j = o.joints[slot];
        const std::int32_t limb = m.by_slot[j.body];
        const std::int32_t other = j.connected ? m.by_slot[j.connected] : -1;
        // A joint is left out if its limb, or the body it connects to, was not mirrored. One that
        // connects to nothing is anchored to Bullet's fixed body below.
        if (limb < 0 || (j.connected && other < 0))
            continue;
        const btConeTwistConstraint& theirs = *j.constraint;
        btRigidBody& a = other >= 0 ? *m.bodies[static_cast<std::size_t>(other)].rb
                                    : btTypedConstraint::getFixedBody();
        // The frames are copied side by side, A for the connected body and B for the limb, so the
        // two bodies must not be swapped.
        auto& c = m.joints.emplace_back(
            std::make_unique<btConeTwistConstraint>(a, *m.bodies[static_cast<std::size_t>(limb)].rb,
                                                    theirs.getAFrame(), theirs.getBFrame()));
        c->setLimit(theirs.getSwingSpan1(), theirs.getSwingSpan2(), theirs.getTwistSpan(),
                    theirs.getLimitSoftness(), theirs.getBiasFactor(),
                    theirs.getRelaxationFactor());
        m.world.addConstraint(c.get(), !j.collide_connected);
    }
}

MirrorWorld::~MirrorWorld() = default;

// Expects the world the copy was made from, as the kept slots index its bodies. Triggers are not
// moved here; the next step() does that.
void MirrorWorld::follow(const PhysicsWorld& ours) {
    const PhysicsWorld::Impl& o = ours.impl();
    for (Body& b : impl_->bodies) {
        // A body that left ours' world since (a character gone back to its pool) stays as it is.
        if (!o.bodies[b.slot].live || !o.bodies[b.slot].in_world)
            continue;
        const btRigidBody& theirs = *o.bodies[b.slot].rb;
        b.rb->setWorldTransform(theirs.getWorldTransform());
        // The old interpolation pose is left alone: Bullet derives a kinematic body's velocity
        // from the way between it and the new pose.
        if (b.kinematic)
            continue;
        b.rb->setInterpolationWorldTransform(theirs.getWorldTransform());
        b.rb->setLinearVelocity(theirs.getLinearVelocity());
        b.rb->setAngularVelocity(theirs.getAngularVelocity());
        // Only waking is passed on. A body asleep in ours but awake here is left to fall asleep by
        // itself.
        if (theirs.isActive() && !b.rb->isActive())
            b.rb->activate();
    }
}

void MirrorWorld::step(float dt) {
    Impl& m = *impl_;
    // While joints hold awake bodies the step is cut into as many parts as ours cuts it.
    bool jointed = false;
    if (m.joint_parts > 1)
        for (const auto& j : m.joints)
            jointed = jointed || j->getRigidBodyA().isActive() || j->getRigidBodyB().isActive();
    // With dt 0.02 and 4 parts this asks for at most 4 steps of 0.005. In the other branch a limit
    // of 0 makes Bullet take dt as one single step.
    if (jointed)
        m.world.stepSimulation(dt, m.joint_parts, dt / static_cast<float>(m.joint_parts));
    else
        m.world.stepSimulation(dt, 0);
    // Rays between steps meet the bodies where the step left them.
    for (Body& b : m.bodies)
        if (!b.kinematic && b.rb->isActive())
            m.world.updateSingleAabb(b.rb.get());
    for (Follower& f : m.followers) {
        // Done for sleeping and kinematic bodies' triggers as well, since follow() may have moved
        // those. Setting the pose leaves the broadphase box behind, hence the update after it.
        f.object->setWorldTransform(m.bodies[f.body].rb->getWorldTransform() * f.local);
        m.world.updateSingleAabb(f.object.get());
    }
}

int MirrorWorld::cast_down(BodyId body, std::span<const Vec3> points, std::uint32_t layer_mask) {
    Impl& m = *impl_;
    if (body.index >= m.by_slot.size() || m.by_slot[body.index] < 0)
        return 0;
    const Body& b = m.bodies[static_cast<std::size_t>(m.by_slot[body.index])];
    // The rigid body's pose is that of its centre of mass; undoing the offset gives the frame the
    // points are in.
    const btTransform object = b.rb->getWorldTransform() * to_bt(inverse(b.offset));
    const btVector3 down = -object.getBasis().getColumn(1);
    int hits = 0;
    for (const Vec3 p : points) {
        const btVector3 from = object * to_bt(p);
        // By the triangle inequality this reaches anything within `reach` of the middle of the
        // bounds, wherever the ray starts. A start 30 from the middle with a reach of 100 gives
        // 130.
        const float length = m.reach + distance(to_vec(from), m.middle);
        const btVector3 to = from + down * length;
        DownRay ray(from, to, b.rb.get(), layer_mask);
        m.world.rayTest(from, to, ray);
        hits += ray.hasHit() ? 1 : 0;
    }
    return hits;
}

// by_slot keeps the size it got at construction, so a body in a slot added later is out of range
// and gives false.
bool MirrorWorld::copied(BodyId body) const {
    const auto& by_slot = impl_->by_slot;
    return body.index < by_slot.size() && by_slot[body.index] >= 0;
}

void MirrorWorld::place(BodyId body, Vec3 position, Vec3 velocity) {
    Impl& m = *impl_;
    if (!copied(body))
        return;
    const auto index = static_cast<std::size_t>(m.by_slot[body.index]);
    btRigidBody& rb = *m.bodies[index].rb;
    const btTransform offset = to_bt(m.bodies[index].offset);
    // Back to the object frame, so that `position` replaces the object's origin and not its centre
    // of mass. With no rotation and a centre 1 up, a position at height 5 puts the body at 6.
    btTransform object = rb.getWorldTransform() * offset.inverse();
    object.setOrigin(to_bt(position));
    const btTransform t = object * offset;
    rb.setWorldTransform(t);
    // Set along with the pose, so the jump is not read as motion.
    rb.setInterpolationWorldTransform(t);
    // The factor zeroes the velocity along locked axes.
    rb.setLinearVelocity(to_bt(velocity) * rb.getLinearFactor());
    m.world.updateSingleAabb(&rb);
    // Forced, because a plain activate() ignores kinematic bodies.
    rb.activate(true);
    // Triggers move now and not at the next step, so rays cast in between find them in the new
    // place.
    for (Follower& f : m.followers)
        if (f.body == index) {
            f.object->setWorldTransform(t * f.local);
            m.world.updateSingleAabb(f.object.get());
        }
}

namespace {
// Adds the trigger test to the base class's group and mask check instead of replacing it, unlike
// DownRay.
struct SolidRay : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return static_cast<const btCollisionObject*>(proxy->m_clientObject)->hasContactResponse() &&
               ClosestRayResultCallback::needsCollision(proxy);
    }
};
} // namespace

bool MirrorWorld::raycast_solid(Vec3 from, Vec3 to, std::uint32_t layer_mask) const {
    const btVector3 a = to_bt(from), b = to_bt(to);
    SolidRay ray(a, b);
    // All group bits are set, so any object whose own mask is not 0 accepts the ray and layer_mask
    // decides the rest.
    ray.m_collisionFilterGroup = -1;
    ray.m_collisionFilterMask = static_cast<int>(layer_mask);
    impl_->world.rayTest(a, b, ray);
    return ray.hasHit();
}

std::size_t MirrorWorld::body_count() const {
    return impl_->bodies.size();
}

// Includes colliders owned by a body that was not mirrored.
std::size_t MirrorWorld::static_count() const {
    return impl_->statics.size();
}

// Can be less than ours' number of acting joints, as those with an unmirrored side were left out.
std::size_t MirrorWorld::joint_count() const {
    return impl_->joints.size();
}

// Both are counts, so equal results mean equal numbers, not necessarily the same bodies or joints.
std::array<std::size_t, 2> MirrorWorld::members(const PhysicsWorld& ours) {
    return {ours.impl().simulated.size(), ours.impl().acting_joints.size()};
}

std::size_t MirrorWorld::follower_count() const {
    return impl_->followers.size();
}

} // namespace hc::physics_reference
