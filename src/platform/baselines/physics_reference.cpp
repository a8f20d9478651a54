// Bare Bullet baselines for the benchmarks (see the header).

#include "platform/baselines/physics_reference.hpp"

#include "platform/physics/world_state.hpp"

#include <algorithm>
#include <btBulletDynamicsCommon.h>
#include <vector>

namespace hc::physics_reference {

// The end points go in twice: rayTest walks the world with them, and the callback keeps its own
// copy to turn the closest fraction found so far into a hit point.
bool raycast(const PhysicsWorld& world, Vec3 from, Vec3 to) {
    const btVector3 a = to_bt(from), b = to_bt(to);
    btCollisionWorld::ClosestRayResultCallback cb(a, b);
    world.impl().world->rayTest(a, b, cb);
    return cb.hasHit();
}

namespace {
// Filters per broadphase proxy, so the skipped body is dropped before its shape is tested against
// the ray and cannot hide what lies behind it.
struct SkipOne : btCollisionWorld::ClosestRayResultCallback {
    SkipOne(const btVector3& a, const btVector3& b, const btCollisionObject* skip)
        : ClosestRayResultCallback(a, b), skip_(skip) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // Compares addresses only. A null skip_ matches no object's proxy, so the test then acts
        // like the plain one; the base class's group and mask check still applies.
        return proxy->m_clientObject != skip_ && ClosestRayResultCallback::needsCollision(proxy);
    }
    const btCollisionObject* skip_;
};
} // namespace

bool raycast_skipping(const PhysicsWorld& world, Vec3 from, Vec3 to, BodyId skip) {
    const btVector3 a = to_bt(from), b = to_bt(to);
    const auto& bodies = world.impl().bodies;
    // An index past the end, such as 5 with five bodies, gives null and so skips nothing instead
    // of failing.
    const btCollisionObject* skipped =
        skip.index < bodies.size() ? bodies[skip.index].rb.get() : nullptr;
    SkipOne cb(a, b, skipped);
    world.impl().world->rayTest(a, b, cb);
    return cb.hasHit();
}

namespace {
// Bullet reports contact points, not objects, so a new object is counted only when it differs from
// the previous one. Points on A, A, B count 2; this relies on one object's points arriving in a
// row.
struct CountContacts : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* last = nullptr;
    int count = 0;
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper* other, int, int) override {
        if (other->getCollisionObject() != last) {
            last = other->getCollisionObject();
            ++count;
        }
        return 0;
    }
};
} // namespace

int overlap_sphere(const PhysicsWorld& world, Vec3 centre, float radius) {
    btSphereShape sphere(radius);
    // The probe is never added to the world, so nothing has to be removed afterwards. It keeps a
    // raw pointer to the sphere, which must outlive the test.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), to_bt(centre)));
    CountContacts cb;
    world.impl().world->contactTest(&probe, cb);
    return cb.count;
}

// Bullet keeps raw pointers to everything here. The world is declared after the parts it is built
// from, and the shapes before the objects that use them, so that destruction in reverse order
// frees users first.
struct BareWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btConeTwistConstraint>> joints;
    bool broadphase_statics = false;

    // With forced updates off, the world refreshes bounds for active objects only, which is what
    // lets sleeping statics drop out of each step.
    Impl() { world.setForceUpdateAllAabbs(false); }
    std::size_t add_dynamic(std::unique_ptr<btCollisionShape> made, Vec3 centre, float mass);
    // The vectors are destroyed before the world, so everything is unhooked here while it still
    // exists. Joints go first because they refer to the bodies.
    ~Impl() {
        for (auto& j : joints)
            world.removeConstraint(j.get());
        for (auto& b : bodies)
            world.removeRigidBody(b.get());
        for (auto& s : statics) {
            if (!broadphase_statics) {
                world.removeCollisionObject(s.get());
                continue;
            }
            // The world never listed these statics, so their proxies are released by hand. Cached
            // pairs point at the proxy and must be cleaned out before it is destroyed.
            broadphase.getOverlappingPairCache()->cleanProxyFromPairs(s->getBroadphaseHandle(),
                                                                      &dispatcher);
            broadphase.destroyProxy(s->getBroadphaseHandle(), &dispatcher);
        }
    }
};

// The mode must not change once a static box exists, because the destructor picks one way of
// removal for all of them.
BareWorld::BareWorld(bool broadphase_statics) : impl_(std::make_unique<Impl>()) {
    impl_->broadphase_statics = broadphase_statics;
}
BareWorld::~BareWorld() = default;

void BareWorld::add_static_box(Vec3 centre, Vec3 size) {
    // Bullet boxes take half extents: a size of 4 by 2 by 6 becomes 2 by 1 by 3.
    auto& shape = impl_->shapes.emplace_back(std::make_unique<btBoxShape>(to_bt(size) * 0.5f));
    auto& o = impl_->statics.emplace_back(std::make_unique<btCollisionObject>());
    o->setCollisionShape(shape.get());
    o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), to_bt(centre)));
    const int group = btBroadphaseProxy::StaticFilter;
    // Every bit except the static one, so two static boxes never form a pair while moving bodies
    // still meet them.
    const int mask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
    o->forceActivationState(ISLAND_SLEEPING);
    if (!impl_->broadphase_statics) {
        impl_->world.addCollisionObject(o.get(), group, mask);
        o->forceActivationState(ISLAND_SLEEPING);
        return;
    }
    // The object enters the broadphase without joining the world's object list, so per-step loops
    // over that list do not visit it. Its bounds are computed once, here, and the stored handle is
    // needed for teardown.
    btVector3 lo, hi;
    shape->getAabb(o->getWorldTransform(), lo, hi);
    o->setBroadphaseHandle(impl_->broadphase.createProxy(lo, hi, shape->getShapeType(), o.get(),
                                                         group, mask, &impl_->dispatcher));
}

std::size_t BareWorld::add_dynamic_box(Vec3 centre, Vec3 size, float mass) {
    return impl_->add_dynamic(std::make_unique<btBoxShape>(to_bt(size) * 0.5f), centre, mass);
}

std::size_t BareWorld::add_dynamic_capsule(Vec3 centre, float radius, float height, float mass) {
    // Bullet measures a capsule between the centres of its end spheres. A height of 1.8 and radius
    // of 0.3 give 1.2; a height of 0.5 would give -0.1, so it is clamped to 0 and leaves a sphere.
    return impl_->add_dynamic(
        std::make_unique<btCapsuleShape>(radius, std::max(0.0f, height - 2 * radius)), centre,
        mass);
}

std::size_t BareWorld::Impl::add_dynamic(std::unique_ptr<btCollisionShape> made, Vec3 centre,
                                         float mass) {
    auto& shape = shapes.emplace_back(std::move(made));
    btVector3 inertia;
    shape->calculateLocalInertia(mass, inertia);
    // No motion state is passed, so the pose comes from m_startWorldTransform and is later read
    // straight from the body.
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
    info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), to_bt(centre));
    auto& b = bodies.emplace_back(std::make_unique<btRigidBody>(info));
    world.addRigidBody(b.get());
    // A resting body keeps being simulated, so the work per step does not fall away as the scene
    // settles.
    b->forceActivationState(DISABLE_DEACTIVATION);
    // Bodies are not removed before teardown, so the index stays valid for the world's life.
    return bodies.size() - 1;
}

// Both indices must come from the add_dynamic calls; they are not range checked.
void BareWorld::add_joint(std::size_t limb, std::size_t parent, Vec3 anchor, Quat frame,
                          float swing1, float swing2, float twist) {
    btRigidBody& a = *impl_->bodies[parent];
    btRigidBody& b = *impl_->bodies[limb];
    const btTransform joint(to_bt(frame), to_bt(anchor));
    // The world-space joint frame is expressed in each body's own space, so both bodies must
    // already be in their starting pose. Without rotation, an anchor at height 1.5 is +0.5 for a
    // parent at 1 and -0.5 for a limb at 2.
    auto& j = impl_->joints.emplace_back(std::make_unique<btConeTwistConstraint>(
        a, b, a.getCenterOfMassTransform().inverse() * joint,
        b.getCenterOfMassTransform().inverse() * joint));
    j->setLimit(swing1, swing2, twist);
    // The true turns off collisions between the two joined bodies, which would otherwise push
    // apart where they overlap at the joint.
    impl_->world.addConstraint(j.get(), true);
}

void BareWorld::step(float dt) {
    // Zero substeps makes Bullet advance once by exactly dt, with no fixed step and no time
    // carried over to the next call.
    impl_->world.stepSimulation(dt, 0);
}

Vec3 BareWorld::dynamic_position(std::size_t i) const {
    return to_vec(impl_->bodies[i]->getCenterOfMassPosition());
}

} // namespace hc::physics_reference
