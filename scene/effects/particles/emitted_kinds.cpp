/*
 * Moves and draws the kinds whose particles are born one after another (smoke, spiral, weather),
 * along with bubbles and a single flat decal. A moving particle's position is worked out from its
 * origin, velocity and age instead of being added up per frame, so origin and birthTime belong
 * together. For the first three, Create derives the spawn interval and sets a negative last time,
 * which tells the next Update to seed all particles with staggered birth times. Update then
 * settles the alive flags and liveCount and returns whether the system should go on. Render or
 * RenderBatched turns the records into quads, which Draw expects to be filled.
 */
#include "scene/effects/particles/emitted_kinds.h"

#include <algorithm>
#include <cmath>

#include "scene/effects/effect_states.h"
#include "scene/effects/particles/animated_textures.h"
#include "scene/effects/particles/effect_tree.h"
#include "scene/effects/particles/particle_manager.h"
#include "engine/gfx/gfx.h"
#include "platform/clock.h"

using namespace model_draw;

namespace {

constexpr int kCmpLessEqual = 4;
// Two triangles sharing the diagonal from corner 0 to corner 2, so the four corners must be given
// in order around the quad.
constexpr uint16_t kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

// Billboard quads of the alive particles in the anchor's frame, with their own colour.
void anchor_billboards(kvParticleSystem& s, const kvMatrix& frame, float scale) {
    if (!g_gfx) return;
    kvMatrix W;
    g_gfx->GetWVM(W);
    kvMatrix M;
    // The inverse takes view-aligned corners back into the anchor's frame, where the particle
    // positions are, so the quads face the viewer once the forward matrices are applied.
    M.Inverse(frame.Multiply(W));
    static const kvVector c[4] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    const kvVector centre = M.Transform(kvVector(0, 0, 0));
    kvVector corner[4];
    // Subtracting the transformed zero point removes the translation and leaves a pure offset. The
    // four offsets are the same for all particles, so they are computed once and only scaled by
    // size below.
    for (int k = 0; k < 4; ++k) corner[k] = M.Transform(c[k]).Sub(centre);
    const size_t n = std::min(s.particles.size(), s.quads.size());
    for (size_t i = 0; i < n; ++i) {
        const ParticleRecord& p = s.particles[i];
        if (!p.alive()) {
            // The quad stays in the array with its old corners; a zero colour blanks it.
            s.quads[i].colour = 0;
            continue;
        }
        for (int k = 0; k < 4; ++k) s.quads[i].corners[k] = p.position.Add(corner[k].Scale(p.size * scale));
        s.quads[i].colour = particle_colour(p.alpha, p.colour);
    }
}

}  // namespace

// --- smoke ---------------------------------------------------------------------

kvSmoke::kvSmoke(int count, kvVector offset, const SmokeParams* p, int blend, const char* texture, int kind_)
    : kvSparks(count, offset, blend, texture, kind_), particleCount(count) {
    // The parameters must be copied before Create, which derives the spawn interval from them.
    if (p) smoke = *p;
    kvSmoke::Create();
}

int kvSmoke::Create() {
    const int n = std::max(particleCount, 1);
    // Without a birth rate the mean lifetime is spread over all particles. Energies from 100 to
    // 200 at an EnergySpeed of 50 give 300 / 100 = 3 seconds, so 30 particles are born 0.1 seconds
    // apart.
    spawnInterval = smoke.BirthRate == 0.0f
                        ? ((smoke.InitEnergyMax + smoke.InitEnergyMin) / (smoke.EnergySpeed * 2.0f)) / float(n)
                        : 1.0f / smoke.BirthRate;
    smokeLastTime = -1.0;
    lastTime = -1.0f;
    return kvParticleSystem::Create();
}

// Starts a puff t seconds after the last update. The origin is placed along the path the emitter
// took since then, so a fast emitter leaves a trail and not one clump per frame. Update must have
// set emitterVelocity and lastEmitterPos first; before the first update the anchor's offset is
// used. The caller sets birthTime.
void kvSmoke::EmitPuff(ParticleRecord& p, float t) {
    p.flags |= kParticleAlive;
    p.origin = smokeLastTime < 0.0 ? anchor.offset : lastEmitterPos.Add(emitterVelocity.Scale(t));
    p.energy = smoke.InitEnergyMin + rand_float(smoke.InitEnergyMax - smoke.InitEnergyMin);
    // A positive alpha on a particle that is not alive marks it in Update as waiting for its first
    // birth; a burnt-out one has zero or less.
    p.alpha = 1.0f;
    p.colour = 1u << 24 | 0xFFFFFFu;
    p.initialSize = smoke.InitSizeMin + rand_float(smoke.InitSizeMax - smoke.InitSizeMin);
    p.velocity = smoke.WindDirection.Add(RandomDirection(smoke.WindDistortion));
}

bool kvSmoke::Update() {
    const double now = double(platform::now_ms()) / 1000.0;
    liveCount = 0;
    // First pass after Create: each particle gets its values and a birth time one interval after
    // its neighbour's, but stays not alive until that time comes.
    if (smokeLastTime < 0.0) {
        for (size_t i = 0; i < particles.size(); ++i) {
            ParticleRecord& p = particles[i];
            p.birthTime = float(now) + float(i) * spawnInterval;
            EmitPuff(p, 0.0f);
            p.flags &= ~kParticleAlive;
            p.alpha = 1.0f;
        }
        // Makes the emitter's move zero for this first pass, in which dt is zero too.
        lastEmitterPos = anchor.offset;
        smokeLastTime = now;
    }
    const float dt = float(now - smokeLastTime);
    emitterVelocity = anchor.offset.Sub(lastEmitterPos).Scale(velocity_factor(dt));
    // The longest time a slot is kept before it is reused. With a birth rate it is one full round
    // of the slots: 50 particles at 10 per second give 5 seconds, which keeps the rate steady.
    float span = 256.0f / smoke.EnergySpeed;
    if (smoke.BirthRate != 0.0f) {
        spawnInterval = 1.0f / smoke.BirthRate;
        span = float(particleCount) * spawnInterval;
    }
    const double cutoff = now - span;
    for (ParticleRecord& p : particles) {
        if (double(p.birthTime) > now) {
            // Particles still waiting count as live, or a system that does not renew itself could
            // end before its last puffs are born.
            ++liveCount;
            continue;
        }
        // Renewed puffs get a random moment within the last frame, and the same r goes to EmitPuff
        // so that birth time and origin agree. This spreads births over the frame instead of
        // bunching them at its end.
        if ((double(p.birthTime) <= cutoff || !p.alive()) && smoke.AlwaysAlive) {
            const float r = rand_float(dt);
            p.birthTime = float(smokeLastTime) + r;
            EmitPuff(p, r);
        } else if (!p.alive() && p.alpha > 0.0f) {
            EmitPuff(p, 0.0f);
        }
        const float age = float(now - double(p.birthTime));
        p.position = p.origin.Add(p.velocity.Scale(age));
        p.size = p.initialSize + smoke.ScaleSpeed * age;
        // The factor 10 holds the puff above full alpha until its last 25.5 units of energy, then
        // fades it quickly. With energy 100 and EnergySpeed 50, age 1.5 gives 250 and age 2 gives
        // 0.
        p.alpha = (p.energy - smoke.EnergySpeed * age) * 10.0f;
        // Taking off half the range centres the flicker on zero.
        if (smoke.flicker > 0.0f) p.alpha += rand_float(smoke.flicker) - smoke.flicker / 2.0f;
        if (p.alpha <= 0.0f) {
            p.flags &= ~kParticleAlive;
        } else {
            p.flags |= kParticleAlive;
            ++liveCount;
        }
    }
    lastEmitterPos = anchor.offset;
    smokeLastTime = now;
    return smoke.AlwaysAlive || liveCount > 0;
}

void kvSmoke::Render() { anchor_billboards(*this, anchor.frame, 1.0f); }

// Returns -1 when the tree has no such node, with the smoke values already back at their defaults.
// Otherwise keys that are absent keep those defaults. Create has to come last, since the spawn
// interval depends on the loaded count, energies and birth rate.
int kvSmoke::LoadParams(const char* model, const char* mod) {
    smoke = SmokeParams{};
    sfxMod* node = EffectTree::Find(model, particle_kind_name(kind), mod);
    if (!node) return -1;
    Clear();
    kvParticleSystem::LoadParams(model, mod);
    particleCount = ParticleCount();
    using namespace EffectTree;
    GetFloat(node, "EnergySpeed", &smoke.EnergySpeed);
    GetFloat(node, "ScaleSpeed", &smoke.ScaleSpeed);
    GetVector(node, "WindDirection", &smoke.WindDirection);
    GetFloat(node, "WindDistortion", &smoke.WindDistortion);
    GetBool(node, "AlwaysAlive", &smoke.AlwaysAlive);
    GetFloat(node, "InitSizeMin", &smoke.InitSizeMin);
    GetFloat(node, "InitSizeMax", &smoke.InitSizeMax);
    GetFloat(node, "InitEnergyMin", &smoke.InitEnergyMin);
    GetFloat(node, "InitEnergyMax", &smoke.InitEnergyMax);
    GetFloat(node, "BirthRate", &smoke.BirthRate);
    Create();
    return 0;
}

int kvSmoke::SaveParams(const char* model, const char* mod) {
    kvParticleSystem::SaveParams(model, mod);
    // Looked up after the base class has saved. If there is still no node, SetString rejects the
    // null and these calls write nothing.
    sfxMod* node = EffectTree::Find(model, particle_kind_name(kind), mod);
    using namespace EffectTree;
    SetFloat(node, "EnergySpeed", smoke.EnergySpeed);
    SetFloat(node, "ScaleSpeed", smoke.ScaleSpeed);
    SetVector(node, "WindDirection", smoke.WindDirection);
    SetFloat(node, "WindDistortion", smoke.WindDistortion);
    SetBool(node, "AlwaysAlive", smoke.AlwaysAlive);
    SetFloat(node, "InitSizeMin", smoke.InitSizeMin);
    SetFloat(node, "InitSizeMax", smoke.InitSizeMax);
    SetFloat(node, "InitEnergyMin", smoke.InitEnergyMin);
    SetFloat(node, "InitEnergyMax", smoke.InitEnergyMax);
    SetFloat(node, "BirthRate", smoke.BirthRate);
    return 0;
}

// --- spiral --------------------------------------------------------------------

kvSpiral::kvSpiral(int count, kvVector offset, const SpiralParams* p, int blend, const char* texture, int kind_)
    : kvSparks(count, offset, blend, texture, kind_) {
    if (p) spiral = *p;
    kvSpiral::Create();
}

int kvSpiral::Create() {
    const int n = std::max(ParticleCount(), 1);
    // Alpha starts at 255 and falls by decaySpeed per second, so 256 / decaySpeed is just over the
    // visible life. A decaySpeed of 128 gives 2 seconds, and 20 particles are then born 0.1
    // seconds apart.
    spawnInterval = spiral.birthRate == 0.0f ? (256.0f / spiral.decaySpeed) / float(n) : 1.0f / spiral.birthRate;
    lastTime = -1.0f;
    return kvParticleSystem::Create();
}

// Leaves the particle not alive and its birthTime untouched; Update sets both.
void kvSpiral::InitParticle(ParticleRecord& p) {
    p.flags &= ~kParticleAlive;
    p.position = p.origin = anchor.offset;
    p.alpha = 200.0f + rand_float(55.0f);
    p.colour = particle_colour(p.alpha, 0xFFFFFF);
    p.velocity = RandomDirection(1.0f).Scale(spiral.startSpeed);
    // A tenth of a second of travel moves the origin off the anchor, which gives Update a starting
    // radius and angle to work from.
    p.origin = p.position = p.position.Add(p.velocity.Scale(0.1f));
    p.size = spiral.size;
}

bool kvSpiral::Update() {
    const float now = particle_now();
    liveCount = 0;
    if (lastTime == -1.0f) {
        for (size_t i = 0; i < particles.size(); ++i) {
            InitParticle(particles[i]);
            particles[i].birthTime = now + float(i) * spawnInterval;
        }
        lastTime = now;
    }
    const float life = 256.0f / spiral.decaySpeed, cutoff = now - life;
    for (ParticleRecord& p : particles) {
        if (now < p.birthTime) continue;
        if (p.birthTime <= cutoff) {
            if (!spiral.alwaysAlive) {
                p.flags &= ~kParticleAlive;
                continue;
            }
            const float born = p.birthTime;
            InitParticle(p);
            // Moves the birth time on by whole lives, so the stagger between particles survives a
            // long frame. With a life of 2, born at 10 and now 15, the cutoff is 13, ceil(1.5) is
            // 2 and the new birth is 14. The small term forces a step of one life when the birth
            // time equals the cutoff.
            p.birthTime = born + std::ceil((cutoff - born) / life + 1e-6f) * life;
        } else if (!p.alive()) {
            const float born = p.birthTime;
            InitParticle(p);
            p.birthTime = born;
        }
        const float age = now - p.birthTime;
        kvVector rel = anchor.offset.Sub(p.origin);
        // Only the horizontal distance counts for the radius; height is handled by velocity.y
        // alone.
        rel.y = 0;
        const float r = rel.Length(), a = std::atan2(rel.x, rel.z);
        // Angle and radius both grow linearly with age: a starting radius of 1 with a radialSpeed
        // of 2 is 2 after half a second.
        const float ang = a + spiral.angularSpeed * age, rad = r + spiral.radialSpeed * age;
        p.position = kvVector(std::sin(ang) * rad, p.origin.y + p.velocity.y * age, std::cos(ang) * rad);
        p.alpha = 255.0f - age * spiral.decaySpeed;
        if (p.alpha <= 0.0f || p.size <= 0.0f) {
            p.flags &= ~kParticleAlive;
        } else {
            p.flags |= kParticleAlive;
            ++liveCount;
        }
    }
    lastTime = now;
    return spiral.alwaysAlive || liveCount >= 1;
}

void kvSpiral::Render() { anchor_billboards(*this, anchor.frame, 1.0f); }

// --- weather -------------------------------------------------------------------

kvWeatherFX::kvWeatherFX(int count, kvVector offset, const WeatherParams* p, int blend, const char* texture, int kind_)
    : kvSparks(count, offset, blend, texture, kind_), particleCount(count) {
    if (p) weather = *p;
    kvWeatherFX::Create();
}

int kvWeatherFX::Create() {
    // The time to fall through height: 100 at a speed of -50 takes 2 seconds, so 200 particles
    // start 0.01 seconds apart. Without vertical speed it is 0 and all of them start together.
    const float fall = weather.velocity.y != 0.0f ? std::fabs(weather.height / weather.velocity.y) : 0.0f;
    spawnInterval = fall / float(std::max(particleCount, 1));
    lastTime = -1.0f;
    return kvParticleSystem::Create();
}

// Sets look and velocity only; origin and birthTime are left to Update, which places the particle
// around the viewer.
void kvWeatherFX::InitParticle(ParticleRecord& p) {
    p.flags |= kParticleAlive;
    p.alpha = weather.alphaMin + rand_float(weather.alphaMax - weather.alphaMin);
    p.colour = particle_colour(p.alpha, 0xFFFFFF);
    p.size = weather.sizeMin + rand_float(weather.sizeMax - weather.sizeMin);
    p.velocity = weather.velocity.Add(RandomDirection(weather.distortion));
}

bool kvWeatherFX::Update() {
    // Reports true so that a paused system is not taken for a finished one.
    if (paused) return true;
    const float now = particle_now();
    kvMatrix inverse;
    inverse.Inverse(anchor.frame);
    // Draw uses anchor.frame as the world-view matrix, so the translation of its inverse is the
    // viewer's position in the effect's own space.
    const kvVector cam = inverse.GetTranslation();
    if (lastTime == -1.0f) {
        for (size_t i = 0; i < particles.size(); ++i) {
            ParticleRecord& p = particles[i];
            InitParticle(p);
            p.birthTime = now + float(i) * spawnInterval;
            p.flags &= ~kParticleAlive;
            p.origin = cam.Add(RandomDirection(rand_float(weather.radius)));
        }
        lastTime = now;
    }
    const float fall = weather.velocity.y != 0.0f ? std::fabs(weather.height / weather.velocity.y) : 0.0f;
    const float cutoff = now - fall - weather.extraLife;
    liveCount = 0;
    for (ParticleRecord& p : particles) {
        if (now < p.birthTime) continue;
        // A particle is reborn near the viewer when its fall time plus extraLife is over or when
        // it is farther off than radius, so a fixed number of particles follows a moving viewer.
        // Squared lengths avoid a root per particle.
        if (p.birthTime <= cutoff || p.position.Sub(cam).LengthSquared() > weather.radius * weather.radius) {
            InitParticle(p);
            p.birthTime = now;
            p.origin = cam.Add(RandomDirection(weather.radius));
        } else if (!p.alive()) {
            InitParticle(p);
        }
        p.position = p.origin.Add(p.velocity.Scale(now - p.birthTime));
        p.flags |= kParticleAlive;
        ++liveCount;
    }
    lastTime = now;
    // Weather never ends by itself; liveCount does not affect the result.
    return true;
}

void kvWeatherFX::Render() {
    if (paused) return;
    static const kvVector c[4] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    kvVector corner[4];
    for (int k = 0; k < 4; ++k) corner[k] = c[k];
    if (weather.stretch != 1.0f) {
        kvMatrix rotation = anchor.frame;
        // The velocity is a direction, so the frame may turn it but must not shift it.
        rotation.ClearTranslation();
        const kvVector v = rotation.Transform(weather.velocity);
        const float turn = std::atan2(v.x, v.y);
        for (kvVector& k : corner) {
            // Width is divided and height multiplied by the same factor, which keeps the area: a
            // stretch of 2 makes a unit quad 0.5 wide and 2 high. Both values are copied first
            // because k.y below still needs the old x.
            const float x = k.x / weather.stretch, y = k.y * weather.stretch;
            k.x = x * std::cos(turn) - y * std::sin(turn);
            k.y = x * std::sin(turn) + y * std::cos(turn);
        }
    }
    kvMatrix inverse;
    inverse.Inverse(anchor.frame);
    const kvVector centre = inverse.Transform(kvVector(0, 0, 0));
    for (kvVector& k : corner) k = inverse.Transform(k).Sub(centre);
    const size_t n = std::min(particles.size(), quads.size());
    for (size_t i = 0; i < n; ++i) {
        const ParticleRecord& p = particles[i];
        if (!p.alive()) {
            quads[i].colour = 0;
            continue;
        }
        // With the 0.25 factor and no stretch, size 4 gives a quad one unit wide, in a frame that
        // does not scale.
        for (int k = 0; k < 4; ++k) quads[i].corners[k] = p.position.Add(corner[k].Scale(p.size * 0.25f));
        quads[i].colour = particle_colour(p.alpha, p.colour);
    }
}

void kvWeatherFX::Draw() {
    if (paused || !g_gfx || !g_gfx->Is3D()) return;
    g_gfx->PushWVM();
    g_gfx->SetWVM(anchor.frame);
    g_gfx->SetPixelShader(0);
    kvMatrix identity;
    // The quads are already in the anchor's frame, which is set as the world-view matrix above, so
    // no further transform is passed.
    DrawOwnQuads(identity, false);
    g_gfx->PopWVM();
}

// --- bubbles -------------------------------------------------------------------

kvBubbles::kvBubbles(int count, kvVector offset, const BubblesParams* p, int blend, const char* texture, int kind_)
    : kvParticleSystem(count, offset, blend, texture, kind_) {
    if (p) bubbles = *p;
    kvBubbles::Create();
}

int kvBubbles::Create() {
    lastTime = 0;
    startTime = 0.0f;
    return kvParticleSystem::Create();
}

// Starts the bubble at the anchor's position with its age at zero; initialSize is kept apart
// because Update recomputes size from it.
void kvBubbles::InitParticle(ParticleRecord& p) {
    p.flags |= kParticleAlive;
    p.origin = p.position = anchor.position;
    p.alpha = 1.0f;
    p.colour = particle_colour(p.alpha, 0xFFFFFF);
    p.initialSize = p.size = bubbles.sizeMin + rand_float(bubbles.sizeMax - bubbles.sizeMin);
    p.velocity = bubbles.velocity;
    p.birthTime = particle_now();
}

// Each bubble rises from its origin and grows with its age, and counts while
// alive, so the system lives on until its owner removes it.
bool kvBubbles::Update() {
    const uint32_t now_ms = platform::now_ms();
    if (lastTime == 0) lastTime = now_ms;
    lastTime = now_ms;
    const float now = particle_now();
    liveCount = 0;
    for (ParticleRecord& p : particles) {
        // Update does not revive a bubble that is not alive.
        if (!p.alive()) continue;
        const float age = now - p.birthTime;
        p.position = p.origin.Add(p.velocity.Scale(age));
        p.size = p.initialSize + bubbles.growSpeed * age;
        // Alpha is not changed here, so the size is what triggers a restart: with a negative
        // growSpeed of -0.5, a bubble of size 2 starts again after 4 seconds.
        if (p.alpha <= 0.0f || p.size <= 0.0f) InitParticle(p);
        ++liveCount;
    }
    return liveCount > 0;
}

// --- decal ---------------------------------------------------------------------

kvDecal::kvDecal(const DecalParams* p, int blend, const char* texture)
    : kvParticleSystem(1, kvVector(0, 0, 0), blend, texture, 17) {
    if (p) decal = *p;
    kvDecal::Create();
}

// The list entry and the image sequence must go while this object is still whole, since the base
// destructor can no longer reach this override.
kvDecal::~kvDecal() { kvDecal::Clear(); }

int kvDecal::Create() {
    anchor.Update();
    textureId = -1;
    Reset();
    if (particles.size() != 1) Resize(1);
    // Set after Reset and Resize, because InitParticle writes zero here. Show and fade times count
    // from this moment.
    particles[0].birthTime = particle_now();
    liveCount = 1;
    axis1 = decal.pointA.Sub(decal.position);
    axis2 = decal.pointB.Sub(decal.position);
    // The double cross product makes axis2 perpendicular to axis1 within the plane of the three
    // points: (1,0,0) and (1,1,0) give (0,0,1), then (0,1,0). The points must not lie on one line,
    // or the product is zero and has no direction.
    axis2 = axis1.Cross(axis2).Cross(axis1);
    axis1.Normalize();
    axis2.Normalize();
    anchor.offset = decal.position;
    anchor.Update();
    // A second Create keeps the sequence that is already loaded.
    if (!textureName.empty() && !sequence) {
        hasSequence = 1;
        sequence = new kvImageSequence();
        sequence->Load(textureName.c_str(), 32);
    }
    return 0;
}

int kvDecal::Clear() {
    if (hasSequence) {
        delete sequence;
        sequence = nullptr;
        hasSequence = 0;
        textureId = -1;  // the sequence owned it
    }
    // Takes this decal out of the shared list so that no dangling pointer stays there. Clearing
    // the pointer lets Clear run again from the destructor without searching the list twice. Code
    // that is walking the list must not call this in mid-loop.
    if (decal.inList && decal.list) {
        auto& l = *decal.list;
        l.erase(std::remove(l.begin(), l.end(), this), l.end());
        decal.list = nullptr;
    }
    return kvParticleSystem::Clear();
}

void kvDecal::InitParticle(ParticleRecord& p) {
    p.flags |= kParticleAlive;
    p.birthTime = 0;
    p.colour = 0xFFFFFFFFu;
    p.alpha = 255.0f;
    p.position = decal.position;
    p.size = decal.size;
}

// Full alpha for showTime, then a linear fade over fadeTime, then false. With 5 and 2 seconds, t =
// 6 gives (2 - 1) * 255 / 2 = 127.5.
bool kvDecal::Update() {
    if (particles.empty()) return false;
    ParticleRecord& p = particles[0];
    const float t = particle_now() - p.birthTime;
    if (t > decal.showTime) {
        const float over = t - decal.showTime;
        // Also covers a fadeTime of zero: over is positive here, so the division below is not
        // reached.
        if (over > decal.fadeTime) {
            p.flags &= ~kParticleAlive;
            return false;
        }
        p.alpha = (decal.fadeTime - over) * 255.0f / decal.fadeTime;
    } else {
        p.alpha = 255.0f;
    }
    if (p.alpha == 0.0f) {
        p.flags &= ~kParticleAlive;
        return false;
    }
    // The frame follows from the age, so slow updates skip frames instead of slowing the
    // animation: 1.5 seconds at 10 frames per second asks for frame 15.
    if (hasSequence && sequence) textureId = sequence->GetFrame(unsigned(t * decal.framesPerSecond), decal.loop);
    return true;
}

void kvDecal::RenderBatched() {
    if (particles.empty()) return;
    const kvVector c = anchor.offset;
    const float s = decal.size;
    const uint32_t colour = particle_colour(particles[0].alpha, 0xFFFFFF);
    // The axes have unit length and are added to both sides of the centre, so the side is twice
    // size. The corners run around the quad as kQuadIndices needs, with u following axis1 and v
    // following axis2.
    const kvVector v[4] = {c.Add(axis1.Add(axis2).Scale(s)), c.Add(axis1.Sub(axis2).Scale(s)),
                           c.Sub(axis1.Add(axis2).Scale(s)), c.Sub(axis1.Sub(axis2).Scale(s))};
    const float uv[4][2] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
    for (int k = 0; k < 4; ++k) quad[k] = {v[k].x, v[k].y, v[k].z, colour, uv[k][0], uv[k][1]};
}

void kvDecal::Draw() {
    // A decal that belongs to a list is not drawn here, though RenderBatched still fills its quad.
    if (decal.inList || !g_gfx || !g_gfx->Is3D()) return;
    g_gfx->PushMWM();
    g_gfx->SetMWM(anchor.frame);
    effects::StateScope states{{GfxState_ZWriteEnable, 0}, {GfxState_CullMode, kCullNone},
                               {GfxState_ZFunc, kCmpLessEqual}, {GfxState_AlphaBlendEnable, 1},
                               {GfxState_DestBlend, -1}, {GfxState_SrcBlend, -1}};
    // Clamping keeps the opposite edge of the texture from bleeding in at the border. The sampler
    // modes are not among the states given to the scope, so they are set back to wrap by hand
    // below.
    g_gfx->SetSamplerState(0, kAddressU, kClamp);
    g_gfx->SetSamplerState(0, kAddressV, kClamp);
    g_gfx->SetTexture(textureId, 0);
    SetParticleBlendMode(blendMode);
    g_gfx->FlushStates();
    g_gfx->DrawIndexedUserPrimitive(quad, GfxVertex_1, 4, kQuadIndices, 2, kTriangleList, false);
    g_gfx->SetTextureStageState(0, kAlphaOp, kOpSelectArg1);
    g_gfx->SetSamplerState(0, kAddressU, kWrap);
    g_gfx->SetSamplerState(0, kAddressV, kWrap);
    g_gfx->PopMWM();
}
