// The shield bubble that lights up where a shot strikes a ship's shields, and
// the particle bursts that differ only in their values, texture and technique.
#pragma once
#include "scene/effects/fast_effects.h"

class kvFastShield : public kvFastEffects {
public:
    explicit kvFastShield(kvModel* model);
    ~kvFastShield() override;
    void Update(float dt) override;
    void Render() override;
    void AddHit(const kvVector& direction, const kvVector& direction2, float strength);

    float hitStrength = 0.0f;
    float radius = 1.0f;
    float hitTime = -1.0f;
    kvVector hitDirection, hitDirection2;
    kvVector halfExtent{1.0f, 1.0f, 1.0f};
    kvVector boxCentre{0.0f, 0.0f, 0.0f};
    int redTexture = -1, blueTexture = -1;
};

// A burst: its technique and the parameters that go with it.
class kvFastBurst : public kvFastParticles {
public:
    kvFastBurst(int count, const char* technique) : kvFastParticles(count), technique_(technique) {}
    void SelectTechnique(ShaderProgram* program) override;

protected:
    virtual void SetParameters(ShaderProgram*) {}
    const char* technique_;
};

class kvFastImpact : public kvFastBurst {
public:
    kvFastImpact(kvModel* model, const kvVector& offset, const kvVector& normal, bool lightning);
    kvVector normal;

protected:
    void SetParameters(ShaderProgram* program) override;
};

class kvFastArmorImpactFX : public kvFastBurst {
public:
    kvFastArmorImpactFX(kvModel* model, const kvVector& offset);

protected:
    void SetParameters(ShaderProgram* program) override;
};

class kvFastWeatherFX : public kvFastBurst {
public:
    kvFastWeatherFX(int count, int weather);
    void Render() override;

protected:
    void SetParameters(ShaderProgram* program) override;
    bool rain_ = false;
};

class kvFastWeatherFXRain : public kvFastWeatherFX {
public:
    kvFastWeatherFXRain(int count, int weather);
};

class kvFastSmokeGrenade : public kvFastBurst {
public:
    kvFastSmokeGrenade();
};

class kvFastBlackHoleSpew1 : public kvFastBurst {
public:
    kvFastBlackHoleSpew1();
};

class kvFastBlackHoleSpew2 : public kvFastBurst {
public:
    explicit kvFastBlackHoleSpew2(int value);
};

class kvFastTransporterFX : public kvFastBurst {
public:
    explicit kvFastTransporterFX(kvModel* model);

protected:
    void SetParameters(ShaderProgram* program) override;
    kvVector transporter_offset_;
};

class kvFastJumpGateFX : public kvFastBurst {
public:
    explicit kvFastJumpGateFX(kvModel* model);
};

// The box scale of the bursts: the extent divided by (8.6314, 7.083, 11.38256),
// unit without a model.
kvVector burst_box_scale(kvModel* model);
// The shield's radius for a half extent.
float shield_radius(const kvVector& half_extent);
