// The effect parameter tree: model, effect (a particle kind name) and
// modifier levels of named nodes holding key = value texts, with typed
// getters and setters and its line-oriented text form:
//   [model.effect.mod]
//   key=value
// Names match without regard to case.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/gfx/math/kv_vector.h"

struct sfxNameData {
    std::string name;
    virtual ~sfxNameData() = default;
    virtual bool Matches(const char* text) const;
};
struct sfxParamData : sfxNameData {
    std::string value;
};
struct sfxMod : sfxNameData {
    std::vector<sfxParamData> params;
};
struct sfxEffect : sfxNameData {
    std::vector<sfxMod> mods;
};
struct sfxModel : sfxNameData {
    std::vector<sfxEffect> effects;
};

namespace EffectTree {

// The one global tree.
std::vector<sfxModel>& Models();

sfxMod* Find(const char* model, const char* effect, const char* mod);
sfxMod* Add(const char* model, const char* effect, const char* mod);
bool Exists(const char* model, const char* effect, const char* mod);

const char* GetString(const sfxMod* node, const char* key);
void GetFloat(const sfxMod* node, const char* key, float* out);
void GetInt(const sfxMod* node, const char* key, int* out);
void GetUInt(const sfxMod* node, const char* key, unsigned* out);
void GetBool(const sfxMod* node, const char* key, bool* out);
// Reads "x, y, z", and also the bracketed form SetVector writes.
void GetVector(const sfxMod* node, const char* key, kvVector* out);

int SetString(sfxMod* node, const char* key, const char* value);
void SetFloat(sfxMod* node, const char* key, float value);
void SetInt(sfxMod* node, const char* key, int value);
void SetBool(sfxMod* node, const char* key, bool value);
void SetVector(sfxMod* node, const char* key, const kvVector& value);

// Replaces the tree with the stream's sections; stops at the first failure.
void Load(std::istream& in);
// 0, or -1 when the stream has already failed.
int Save(std::ostream& out);

}  // namespace EffectTree
