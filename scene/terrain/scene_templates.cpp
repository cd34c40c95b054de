/*
 * Parses the object type and scene template texts into pte_state and answers lookups on them. One
 * block reader feeds lines to a handler per file; a "name" line appends a record, and the lines
 * after it fill the last record in the list. Scene objects keep pointers to object types, so the
 * types must be read before the scenes and must not be cleared while templates still use them.
 * Planets' scenes in turn point at templates and are emptied before the templates go.
 */
#include "scene/terrain/scene_templates.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "scene/terrain/ini_tokenizer.h"
#include "scene/terrain/pte_files.h"
#include "scene/terrain/pte_state.h"

namespace {

bool key_is(const char* key) { return std::strcmp(pte_token(0), key) == 0; }
float real(int i) { return static_cast<float>(pte_real(pte_token(i))); }

// Calls handle for every line with tokens inside each block of the section.
template <typename Handle>
void read_blocks(pte_text& in, const char* opening, const char* closing, Handle handle) {
    in.rewind();
    int block = 0;
    while (pte2FindSection(opening, in) == 1) {
        for (;;) {
            const int n = pte2NextToken(in);
            // A negative count ends the text and 0 is a line without tokens, so a block whose
            // closing key is absent runs to the end of the text.
            if (n < 0 || (n > 0 && key_is(closing))) break;
            if (n > 0) handle(n, block);
        }
        ++block;
    }
}

// Lines before the first "name" are dropped. A block must start with its name, or its values land
// in the previous block's record.
void read_object_line() {
    if (key_is("name")) {
        pte_copy_name(pte_state.object_types.emplace_back().name, pte_token(1));
        return;
    }
    if (pte_state.object_types.empty()) return;
    pte_object_type& t = pte_state.object_types.back();
    if (key_is("id")) t.id = pte_int(pte_token(1));
    else if (key_is("class")) t.object_class = static_cast<uint8_t>(pte_int(pte_token(1)));
    else if (key_is("type")) t.type = static_cast<uint8_t>(pte_int(pte_token(1)));
    else if (key_is("size")) t.size = pte_int(pte_token(1));
    else if (key_is("extents"))
        for (int i = 0; i < 4; ++i) t.extents[i] = real(1 + i);
}

void read_scene_line(int n, int block) {
    if (key_is("name")) {
        scene_template* t = pte2AddSceneTemplate(pte_token(1));
        // The block's position, from 0, is the id unless an "id" line follows; the bounds of 400
        // likewise hold until an "extents" line.
        t->id = block;
        t->x_min = t->z_min = -400;
        t->x_max = t->z_max = 400;
        return;
    }
    if (pte_state.scene_templates.empty()) return;
    scene_template& t = pte_state.scene_templates.back();
    if (key_is("dname")) {
        std::string text;
        // Joins the words with a space before each one, so "dname Red Base" is stored as " Red
        // Base", leading space included.
        for (int i = 1; i < n; ++i) text += std::string(" ") + pte_token(i);
        pte_copy_name(t.display_name, text.c_str());
    } else if (key_is("id")) t.id = pte_int(pte_token(1));
    else if (key_is("flags")) t.flags = pte_int(pte_token(1));
    else if (key_is("start")) {
        for (int i = 0; i < 6; ++i) t.start[i] = real(1 + i);
    } else if (key_is("extents")) {
        t.x_min = pte_real(pte_token(1));
        t.z_min = pte_real(pte_token(2));
        t.x_max = pte_real(pte_token(3));
        t.z_max = pte_real(pte_token(4));
    } else if (key_is("object")) {
        // An unknown model name gives the first object type, so the object is still placed.
        pte_object_type* type = pte2FindObjectType(pte_token(1));
        if (!type) return;  // no object types at all: nothing to place
        scene_object& o = t.objects.emplace_back();
        o.object_type = type;
        o.x = real(2);
        o.y = real(3);
        o.z = real(4);
        o.angle_a = real(5);
        o.angle_b = real(6);
        o.angle_c = real(7);
        // n counts the key as well: key, model, three coordinates and three angles make 8 tokens,
        // so the flag at token 8 needs n >= 9 and the texture at token 9 needs n >= 10. Shorter
        // lines get 0.
        o.ground_flag = n >= 9 ? pte_int(pte_token(8)) : 0;
        o.ground_texture = n >= 10 ? pte_int(pte_token(9)) : 0;
        // The object's own position in the list, which is the number pte2SceneObjectAt takes.
        o.index = static_cast<int>(t.objects.size()) - 1;
    } else if (key_is("texture")) {
        scene_ground_texture& g = t.ground_textures.emplace_back();
        g.column = static_cast<int8_t>(pte_int(pte_token(1)));
        g.row = static_cast<int8_t>(pte_int(pte_token(2)));
        g.texture = static_cast<uint8_t>(pte_int(pte_token(3)));
        // Only the value 1 sets flatten; other numbers count as 0.
        g.flatten = pte_int(pte_token(4)) == 1 ? 1 : 0;
    }
}

}  // namespace

void pte2LoadObjects() {
    pte_text in;
    if (!pte2ReadText("pteObjects.ini", in)) pte2MissingFile("pteObjects.ini");
    pte2ReadObjects(in);
}

void pte2ReadObjects(pte_text& in) {
    pte2FreeObjects();
    read_blocks(in, "[object]", "[endobject]", [](int, int) { read_object_line(); });
}

void pte2LoadScenes() {
    pte_text in;
    if (!pte2ReadText("pteScene.ini", in)) pte2MissingFile("pteScene.ini");
    pte2ReadScenes(in);
}

// Starts by freeing the old templates, which also empties the scene lists of the planets' mzones.
// Those lists have to be filled again after a reread.
void pte2ReadScenes(pte_text& in) {
    pte2FreeScenes();
    read_blocks(in, "[scene]", "[endscene]", read_scene_line);
}

void pte2FreeObjects() { pte_state.object_types.clear(); }

void pte2FreeScenes() {
    // Planets' scenes point at the templates.
    for (planet_def& p : pte_state.planet_defs)
        for (mzone_record& m : p.mzones) m.scenes.clear();
    pte_state.scene_templates.clear();
}

// Case counts, and the first of several equal names wins. The result is null only when the list is
// empty.
pte_object_type* pte2FindObjectType(const char* name) {
    for (pte_object_type& t : pte_state.object_types)
        if (std::strcmp(t.name, name) == 0) return &t;
    return pte_state.object_types.empty() ? nullptr : &pte_state.object_types.front();
}

// Has no fallback, unlike the object type lookup: an unknown name gives null.
scene_template* pte2FindSceneTemplate(const char* name) {
    for (scene_template& t : pte_state.scene_templates)
        if (std::strcmp(t.name, name) == 0) return &t;
    return nullptr;
}

scene_template* pte2AddSceneTemplate(const char* name) {
    scene_template& t = pte_state.scene_templates.emplace_back();
    pte_copy_name(t.name, name);
    // "base_" counts anywhere in the name, not just at its start: "moonbase_1" is a base too.
    t.not_a_base = std::strstr(name, "base_") ? 0 : 1;
    return &t;
}

// One above the largest id, so gaps are not reused: ids 0, 7 and 3 give 8. Starting from -1 makes
// the first id 0 for an empty list.
int pte2NextTemplateId() {
    int largest = -1;
    for (const scene_template& t : pte_state.scene_templates) largest = std::max(largest, t.id);
    return largest + 1;
}

// Null for a missing template or an index outside 0 to count - 1.
scene_object* pte2SceneObjectAt(scene_template* t, int n) {
    if (!t || n < 0 || n >= static_cast<int>(t->objects.size())) return nullptr;
    return &t->objects[static_cast<size_t>(n)];
}

int pte2SceneObjectCount(const scene_template* t) { return t ? static_cast<int>(t->objects.size()) : 0; }

mzone_record* pte2FindMzoneById(planet_def* planet, int id) {
    if (!planet) return nullptr;
    for (mzone_record& m : planet->mzones)
        if (m.id == id) return &m;
    return nullptr;
}

int pte2SceneCount(const mzone_record* m) { return m ? static_cast<int>(m->scenes.size()) : 0; }

scene_record* pte2FindScene(mzone_record* m, int id) {
    if (!m) return nullptr;
    for (scene_record& s : m->scenes)
        if (s.id == id) return &s;
    return nullptr;
}
