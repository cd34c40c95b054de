// Trails behind moving objects: the sampled list of time-stamped points, and
// the laser and smoke trails that hand it to the particle program as arrays.
#pragma once
#include <deque>
#include <vector>

#include "scene/effects/fast_effects.h"

struct TrailDefinition;

class kvFastMotionContrails : public kvFastEffects {
public:
    kvFastMotionContrails(double* x, double* y, double* z);
    void Update(float dt) override;
    void Render() override {}
    void CaptureWorldView() override;

    // The drawing array: the emitter, then the points newest first; w the
    // running length (laser) or the point's age (smoke).
    std::vector<kvVector> PointArray(bool running_length) const;
    int MaxPoints() const { return maxPoints < 1 ? 1000 : maxPoints; }

    std::deque<kvVector> points;  // newest first; w = trail time of the point
    int maxPoints = 50;
    int pointsEmitted = 50;
    int sampling = 0;
    float interval = 0.02f;
    float spacing = -1.0f;
    float trailTime = 0.0f;
    float lastEmitTime = 0.0f;
    float pointLife = 0.0f;
    kvVector emitterPosition{0.0f, 0.0f, 0.0f};
    bool newPoints = false;
    double origin[3] = {};
    double* originSource[3] = {};
    bool stopping = false;
    bool finished = false;
};

class kvFastLaserContrail : public kvFastMotionContrails {
public:
    kvFastLaserContrail(const char* node_name, double* x, double* y, double* z);
    ~kvFastLaserContrail() override;
    void Render() override;

    int trailTexture = -1, flareTexture = -1;
    float thickness = 1.0f, size = 1.0f, maxLength = 0.0f;
};

class kvFastSmokeContrail : public kvFastMotionContrails {
public:
    kvFastSmokeContrail(int kind, kvModel* model, double* x, double* y, double* z, bool planetary, bool flag);
    ~kvFastSmokeContrail() override;
    void Render() override;

    int fireTexture = -1, smokeTexture = -1, shadeTexture = -1;
    bool planetary = false;
    bool missileFlag = false;
    bool slow = false;
    float randomNumbers[150] = {};
    float alpha = 1.0f;
    float size = 1.0f;
    int kind = 0;
};

// The laser trail's shape from its definition (null: the defaults).
struct LaserShape {
    float thickness, size, maxLength, interval;
    int maxPoints;
};
LaserShape laser_shape(const TrailDefinition* d);
