/*
 * Turns the bytes of a class file into a table of linked classes and answers lookups on it.
 * class_load_buffer drops the old table, reads the classes with their parents and tagged
 * variables, and then lists for each abstract class, one whose concrete index is 0, the concrete
 * classes below it. Queries walk up the parent links, or scan the table by id, record index or
 * name. Parents, subclass lists and class references are plain pointers into the one table, so
 * they all die with class_free. Bad input and failed lookups mostly end the program through
 * class_fatal instead of returning an error.
 */
#include "world/class_db.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "shell/byte_reader.h"
#include "shell/debug_log.h"
#include "shell/fatal_error.h"
#include "world/class_fatal.h"
#include "platform/paths.h"
#include "world/random.h"
#include "world/seams.h"
#include "shell/startup.h"

// Allocated at full size in one step and not moved while loaded, because classes point at each
// other inside it.
class_info* class_table = nullptr;
int16_t class_count = 0;

namespace {

// The trailing () zeroes the block. Cleanup of a half-read table depends on that: entries not
// reached yet have null pointers and zero counts. The nothrow form lets a failure reach
// fatal_out_of_memory instead of throwing.
template <typename T>
T* class_alloc(size_t count, int line) {
    T* block = new (std::nothrow) T[count]();
    if (!block) fatal_out_of_memory("Class", line);
    return block;
}

template <typename T>
T* class_new(int line) {
    T* one = new (std::nothrow) T();
    if (!one) fatal_out_of_memory("Class", line);
    return one;
}

// Deep nesting only comes from a damaged file; it must not exhaust the stack.
constexpr int kMaxVariableDepth = 64;

// Reads the file's basic pieces and ends the program at the first one that is cut short, so
// callers never handle a partial value.
struct class_reader {
    ByteReader in;
    const char* path;

    [[noreturn]] void truncated() { class_fatal(1, "Truncated class file %s", path); }

    int16_t i16() {
        const int16_t v = in.i16();
        if (in.failed()) truncated();
        return v;
    }
    int32_t i32() {
        const int32_t v = in.i32();
        if (in.failed()) truncated();
        return v;
    }
    // A length, then that many bytes and a NUL; length 0 has no bytes at all.
    char* string(int16_t* length_out) {
        const int16_t length = i16();
        if (length < 0) class_fatal(1, "Bad string length %d in %s", length, path);
        if (length_out) *length_out = length;
        // An empty string becomes null, so code that prints a name has to allow for that.
        if (length == 0) return nullptr;
        const uint8_t* p = in.view(static_cast<size_t>(length) + 1);
        if (!p) truncated();
        char* text = class_alloc<char>(static_cast<size_t>(length) + 1, __LINE__);
        std::memcpy(text, p, static_cast<size_t>(length));
        // The terminator is written here, so the byte in the file need not be a NUL.
        text[length] = '\0';
        return text;
    }
    // 1-based class number of the file, as a pointer into the table.
    class_info* class_ref() {
        const int16_t number = i16();
        if (number < 1 || number > class_count) class_fatal(1, "Bad class number %d in %s", number, path);
        // Only the address is taken, so a class may refer to one that comes later in the file and
        // is still blank.
        return &class_table[number - 1];
    }
    int16_t element_count() {
        // The check runs before the allocation: 20000 elements with 100 bytes left would need
        // 40000 and are refused.
        const int16_t count = i16();
        if (count < 0) class_fatal(1, "Bad element count %d in %s", count, path);
        // Each element takes at least two bytes: refuse a count the file cannot hold.
        if (static_cast<size_t>(count) * 2 > in.remaining()) truncated();
        return count;
    }

    // Each variable hangs in its place before it is filled, so a refusal part
    // way through leaves everything read where class_free finds it.
    void variable(class_variable** into, const char* context, int depth) {
        if (depth > kMaxVariableDepth)
            class_fatal(1, "Class variables nested too deep in %s\n%s: variables nested deeper than %d in %s\n",
                        context, path, kMaxVariableDepth, context);
        class_variable* v = class_new<class_variable>(__LINE__);
        *into = v;
        v->kind = i16();
        switch (v->kind) {
            case kVarInt16:
                v->value.i16 = i16();
                break;
            case kVarList:
            case kVarStruct: {
                const int16_t count = element_count();
                // At least one slot is allocated, so an empty list still has a non-null array.
                v->value.elements = class_alloc<class_variable*>(count ? count : 1, __LINE__);
                // Set before the elements are read; variable_free then visits the whole array and
                // passes over slots that are still null.
                v->count = count;
                for (int i = 0; i < count; ++i) variable(&v->value.elements[i], context, depth + 1);
                break;
            }
            case kVarEnumList: {
                const int16_t count = element_count();
                if (count) {
                    v->value.enums = class_alloc<int16_t>(count, __LINE__);
                    v->count = count;
                    for (int i = 0; i < count; ++i) v->value.enums[i] = i16();
                }
                break;
            }
            case kVarInt32:
                v->value.i32 = i32();
                break;
            case kVarString: {
                v->value.text = string(nullptr);
                // Counted to the first NUL, so it can be smaller than the length in the file if
                // the text holds one.
                v->count = v->value.text ? static_cast<int16_t>(std::strlen(v->value.text)) : 0;
                break;
            }
            case kVarClassRef:
                v->value.ref = class_ref();
                break;
            // The size of an unknown kind is unknown too, so there is no way to skip it and go on
            // reading.
            default:
                // Exit code 1, not 0: a damaged class file is a failure. The
                // game's line names the class; the next names the file.
                class_fatal(1, "Invalid class variable tag %d in %s\n%s: unknown variable kind %d in %s\n", v->kind,
                            context, path, v->kind, context);
        }
    }
};

// The kind decides which member owns memory. A class reference is left alone because its target
// belongs to the table. Null is accepted, which covers elements that were never read.
void variable_free(class_variable* v) {
    if (!v) return;
    switch (v->kind) {
        case kVarList:
        case kVarStruct:
            for (int i = 0; i < v->count; ++i) variable_free(v->value.elements[i]);
            delete[] v->value.elements;
            break;
        case kVarEnumList:
            if (v->count) delete[] v->value.enums;
            break;
        case kVarString:
            delete[] v->value.text;
            break;
        default:
            break;
    }
    delete v;
}

// Runs only after all classes are read, since parents may stand later in the file. The same test
// is used to count and then to fill, so the array fits exactly. A class that reaches the abstract
// one along several paths is still listed once.
void class_link_subclasses() {
    for (int a = 0; a < class_count; ++a) {
        class_info& abstract = class_table[a];
        if (abstract.concrete_index != 0) continue;
        auto qualifies = [&](const class_info& c) {
            return &c != &abstract && c.concrete_index != 0 && c.parent_count > 0 && c.derives_from(&abstract);
        };
        int count = 0;
        for (int c = 0; c < class_count; ++c)
            if (qualifies(class_table[c])) ++count;
        // Without a match the list stays null with count 0, which class_pick_concrete checks for.
        if (!count) continue;
        abstract.concrete_subclasses = class_alloc<class_info*>(count, __LINE__);
        abstract.concrete_count = static_cast<int16_t>(count);
        int n = 0;
        for (int c = 0; c < class_count; ++c)
            if (qualifies(class_table[c])) abstract.concrete_subclasses[n++] = &class_table[c];
    }
}

void class_log_subclasses() {
    if (!debug_log || debug_level <= 3) return;
    for (int a = 0; a < class_count; ++a) {
        const class_info& c = class_table[a];
        if (c.concrete_index != 0) continue;
        const char* name = c.name ? c.name : "";
        if (c.concrete_count == 0) {
            debug_log_printf("abstract class %s (%d) has no concrete subclasses\n", name, c.id);
            continue;
        }
        debug_log_printf("abstract class %s (%d) has %d concrete subclass%s:\n", name, c.id, c.concrete_count,
                         c.concrete_count == 1 ? "" : "es");
        for (int i = 0; i < c.concrete_count; ++i) {
            const class_info* s = c.concrete_subclasses[i];
            debug_log_printf("%s (id = %d)\n", s->name ? s->name : "", s->id);
        }
    }
}

}  // namespace

// The message is finished before game_shutdown runs, so arguments may point into class data that
// the shutdown releases. Text beyond 511 characters is cut. Callers rely on this not returning:
// class_by_id, for one, has no return after it.
void class_fatal(int exit_code, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    fatal_error(text);
    game_shutdown();
    std::exit(exit_code);
}

void class_load_buffer(const uint8_t* bytes, size_t size, const char* path) {
    // A second load replaces the first, and pointers into the old table are invalid from here on.
    class_free();
    class_reader r{ByteReader(bytes, size), path};
    const int16_t count = r.i16();
    if (count < 0) class_fatal(1, "Bad class count %d in %s", count, path);
    // Each class takes at least eight bytes: refuse a count the file cannot hold.
    if (static_cast<size_t>(count) * 8 > r.in.remaining()) r.truncated();
    // One entry is allocated even for an empty file, so class_table is non-null after any
    // completed load.
    class_table = class_alloc<class_info>(count ? count : 1, __LINE__);
    // Set before the classes are read, because class_ref checks numbers against it and class_free
    // uses it to find what a failed load left behind.
    class_count = count;

    for (int i = 0; i < count; ++i) {
        class_info& c = class_table[i];
        c.name = r.string(nullptr);
        c.id = r.i16();
        c.parent_count = r.i16();
        c.concrete_index = r.i16();
        c.concrete_count = 0;
        if (c.parent_count < 0) class_fatal(1, "Bad parent count %d in %s", c.parent_count, path);
        if (c.parent_count) {
            c.parents = class_alloc<class_info*>(c.parent_count, __LINE__);
            for (int p = 0; p < c.parent_count; ++p) c.parents[p] = r.class_ref();
        }
        // Appending at the tail keeps file order. If a tag occurs twice in a class, find_tag
        // therefore returns the first.
        class_variable_node** tail = &c.variables;
        for (;;) {
            const int16_t tag = r.i16();
            // Any negative tag ends the list of variables.
            if (tag < 0) break;
            char context[160];
            // Names the variable in error messages: tag 3 of LOADED gives "LOADED(3)".
            std::snprintf(context, sizeof context, "%s(%d)", c.name ? c.name : "", tag);
            class_variable_node* node = class_new<class_variable_node>(__LINE__);
            node->tag = tag;
            *tail = node;
            tail = &node->next;
            r.variable(&node->value, context, 0);
        }
    }
    class_link_subclasses();
    class_log_subclasses();
}

void class_verify() {}

// Parent and subclass arrays are freed, but not the classes they point at, which go with the
// table. The final reset makes a second call, or one before any load, do nothing.
void class_free() {
    for (int i = 0; class_table && i < class_count; ++i) {
        class_info& c = class_table[i];
        delete[] c.name;
        delete[] c.parents;
        delete[] c.concrete_subclasses;
        for (class_variable_node* n = c.variables; n;) {
            class_variable_node* next = n->next;
            variable_free(n->value);
            delete n;
            n = next;
        }
    }
    delete[] class_table;
    class_table = nullptr;
    class_count = 0;
}

namespace {

// A damaged file can make classes their own ancestors, or reach one class
// along many paths: a walk up the hierarchy enters each class once (the
// classes it entered are stamped with the walk's number) and stops at a depth
// that no sound file reaches.
constexpr int kMaxClassDepth = 256;

// The stamps are shared by all walks of a thread, so one walk must finish before the next begins.
// Nothing needs clearing in between: a new walk has a higher number, and stamps left from an
// earlier table cannot equal it. New slots start at 0, a number no walk uses.
struct class_walk {
    class_walk() {
        static thread_local uint32_t last = 0;
        stamps().resize(static_cast<size_t>(class_count > 0 ? class_count : 0));
        number = ++last;
        if (number == 0) {  // the numbers wrapped: no old stamp may match a new walk
            std::fill(stamps().begin(), stamps().end(), 0u);
            number = ++last;
        }
    }
    // False when the class was entered already in this walk. A class from
    // outside the table (made by a caller) is not stamped.
    bool enter(const class_info* c) {
        // Compared as integers, since ordering pointers from different objects has no defined
        // result in C++. An address past the table gives an index beyond the stamps and is let
        // through unstamped, leaving only the depth limit to stop a loop.
        const uintptr_t at = reinterpret_cast<uintptr_t>(c), first = reinterpret_cast<uintptr_t>(class_table);
        if (!class_table || at < first) return true;
        const uintptr_t i = (at - first) / sizeof(class_info);
        if (i >= stamps().size()) return true;
        if (stamps()[i] == number) return false;
        stamps()[i] = number;
        return true;
    }
    static std::vector<uint32_t>& stamps() {
        static thread_local std::vector<uint32_t> s;
        return s;
    }
    uint32_t number;
};

// A direct parent always matches, but the climb continues only through abstract parents. If C has
// the concrete parent B, and B has the parent A, C derives from B but not from A. A class does not
// count as its own ancestor unless the links form a loop.
bool derives_from_at(const class_info* c, const class_info* other, int depth, class_walk& walk) {
    if (depth > kMaxClassDepth || !walk.enter(c)) return false;
    for (int i = 0; i < c->parent_count; ++i) {
        const class_info* p = c->parents[i];
        if (p == other) return true;
        if (p->concrete_index == 0 && derives_from_at(p, other, depth + 1, walk)) return true;
    }
    return false;
}

// The class's own variables win over inherited ones. Parents are then searched in file order, each
// with its whole ancestry before the next. Unlike derives_from_at, this also climbs through
// concrete parents.
const class_variable_node* find_tag_at(const class_info* c, int16_t tag, int depth, class_walk& walk) {
    if (depth > kMaxClassDepth || !walk.enter(c)) return nullptr;
    for (const class_variable_node* n = c->variables; n; n = n->next)
        if (n->tag == tag) return n;
    for (int i = 0; i < c->parent_count; ++i)
        if (const class_variable_node* n = find_tag_at(c->parents[i], tag, depth + 1, walk)) return n;
    return nullptr;
}

}  // namespace

bool class_info::derives_from(const class_info* other) const {
    class_walk walk;
    return derives_from_at(this, other, 0, walk);
}

const class_variable_node* class_info::find_tag(int16_t tag) const {
    class_walk walk;
    return find_tag_at(this, tag, 0, walk);
}

// Accepts tag 29 as a plain number or as the first entry of a list, structure or enum list; other
// shapes, or no such tag, give -1. The plain number is tested before the count because a scalar's
// count stays 0.
int16_t class_info::jetpack_value() const {
    const class_variable_node* n = find_tag(29);
    if (!n || !n->value) return -1;
    const class_variable& v = *n->value;
    if (v.kind == kVarInt16) return v.value.i16;
    if (v.count < 1) return -1;
    if (v.kind == kVarEnumList) return v.value.enums[0];
    if (v.kind == kVarList || v.kind == kVarStruct) {
        const class_variable* first = v.value.elements[0];
        return first && first->kind == kVarInt16 ? first->value.i16 : -1;
    }
    return -1;
}

// The kind is not checked, so the caller must know it holds a list. A scalar has count 0 and ends
// the program for any index.
class_variable* class_variable::list_element(int i) const {
    if (i < 0 || i >= count) class_fatal(-1, "Bounds overflow in Class list reference");
    return value.elements[i];
}

class_variable* class_variable::structure_element(int i) const {
    if (i < 0 || i >= count) class_fatal(-1, "Element overflow in Class structure reference");
    return value.elements[i];
}

int16_t class_variable::enum_element(int i) const {
    if (i < 0 || i >= count) class_fatal(-1, "overflow in enum list Class reference");
    return value.enums[i];
}

// Returns null for an unknown id, where class_by_id ends the program. With duplicate ids the first
// in the table wins.
class_info* class_find(int id) {
    for (int i = 0; i < class_count; ++i)
        if (class_table[i].id == id) return &class_table[i];
    return nullptr;
}

class_info* class_by_id(int16_t id) {
    if (class_info* c = class_find(id)) return c;
    // This only chooses the wording; both paths end the program.
    if (id < class_count) class_fatal(1, "No class found for %d\n", id);
    class_fatal(1, "Out of range class index %d, (max %d)\n", id, class_count);
}

// Looks up by record index, not by id. Index 0 would match the first abstract class, if there is
// one.
class_info* class_by_index(int index) {
    for (int i = 0; i < class_count; ++i)
        if (class_table[i].concrete_index == index) return &class_table[i];
    if (index >= 0 && index < objdefs_count) {
        // The record's model name makes the message readable, provided the object records are
        // loaded.
        const char* model = objdef_names[index].model_file;
        class_fatal(1, "No class found for %d(%s)\n", index, model ? model : "");
    }
    class_fatal(1, "Out of range class index %d, (max %d)\n", index, objdefs_count);
}

// Spaces count as underscores and case is ignored, so "ground unit" finds GROUND_UNIT. Names are
// cut to 127 characters before the comparison, while the error shows the name as given.
class_info* class_by_name(const char* name) {
    char wanted[128];
    std::snprintf(wanted, sizeof wanted, "%s", name);
    for (char* p = wanted; *p; ++p)
        if (*p == ' ') *p = '_';
    for (int i = 0; i < class_count; ++i)
        if (class_table[i].name && platform::iequals(class_table[i].name, wanted)) return &class_table[i];
    class_fatal(1, "No class found for %s\n", name);
}

// Takes a 0-based table position and returns a record index, not a class id. A concrete class
// answers at once without using a random number. An abstract one draws evenly from its list: with
// subclasses on records 10 and 11, the result is one of those two.
int16_t class_pick_concrete(int position) {
    if (position < 0 || position >= class_count)
        class_fatal(1, "Out of range class index %d, (max %d)\n", position, class_count);
    const class_info& c = class_table[position];
    if (c.concrete_index != 0) return c.concrete_index;
    if (c.concrete_count == 0)
        class_fatal(-1, "Create \"%s\" failed - no concreate sub-classes", c.name ? c.name : "");
    return c.concrete_subclasses[game::rand() % c.concrete_count]->concrete_index;
}
