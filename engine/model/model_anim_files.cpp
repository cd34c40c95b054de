// Animation list files, animation files and ".3DM" containers: counting,
// storage in every mesh of the tree, and reading the frames node by node.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/gfx/kv_debug_log.h"
#include "engine/model/mesh.h"
#include "engine/model/model.h"
#include "engine/model/model_stream.h"
#include "platform/paths.h"
#include "shell/files/vfs.h"

namespace {

// First frames and end frames are 16-bit in the animation records.
constexpr int64_t kMaxTotalFrames = 32767;

// Gives none only when the file does not open; one that opens without usable bytes gives an empty
// vector. The bytes are copied out, so the result does not depend on the local vfs_file.
std::optional<std::vector<uint8_t>> read_data_file(const std::string& name) {
    vfs_file file(name.c_str());
    if (!file.IsOpen()) return std::nullopt;
    const int64_t length = file.Length();
    const uint8_t* bytes = file.ReadAll();
    if (!bytes || length <= 0) return std::vector<uint8_t>{};
    return std::vector<uint8_t>(bytes, bytes + length);
}

std::string with_extension(const std::string& name, const char* ext) {
    size_t dot = name.rfind('.');
    return (dot == std::string::npos ? name : name.substr(0, dot)) + "." + ext;
}

// Splits at '\n' alone, so a '\r' stays at the end of its line; that is why skipped_line also
// tests for a leading '\r'. Lines are cut to 1023 characters.
std::vector<std::string> split_lines(const std::vector<uint8_t>& bytes) {
    std::vector<std::string> lines;
    std::string line;
    for (uint8_t c : bytes) {
        if (c == '\n') {
            lines.push_back(line.substr(0, 1023));
            line.clear();
        } else {
            line += static_cast<char>(c);
        }
    }
    // A last line without a newline still counts, while a closing newline adds no empty line.
    if (!line.empty()) lines.push_back(line.substr(0, 1023));
    return lines;
}

std::vector<std::string> words_of(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

bool skipped_line(const std::string& line) {
    return line.empty() || line[0] == ';' || line[0] == '\r';
}

// The container name of a line such as "[name]", or none.
std::optional<std::string> bracket_name(const std::string& line) {
    size_t open = line.find('['), close = line.find(']');
    // Refuses "[]" and a ']' before the '[', which also keeps the length below from wrapping
    // round. For "[base]", open is 0 and close is 5, so 4 characters are taken and the result is
    // "base.3DM".
    if (open == std::string::npos || close == std::string::npos || close <= open + 1) return std::nullopt;
    return line.substr(open + 1, close - open - 1) + ".3DM";
}

bool is_anim_header(kvMemStream& s) {
    char tag[4];
    // Moves the stream past the tag, so the caller's next read is the frame count.
    s.read(tag, 4);
    return s.good() && std::memcmp(tag, "ANIM", 4) == 0;
}

// The frame count N of an animation file (N + 1 frames), or none.
std::optional<uint32_t> frame_count_of(const std::vector<uint8_t>& bytes) {
    kvMemStream s(bytes.data(), bytes.size());
    if (!is_anim_header(s)) return std::nullopt;
    uint32_t n = s.u32();
    if (s.failed()) return std::nullopt;
    return n;
}

// An animation file named by a list entry, with its frame count N; a missing
// or unreadable file is logged and gives none.
struct ListedAnimation {
    std::vector<uint8_t> bytes;
    uint32_t frame_count;
};
std::optional<ListedAnimation> read_listed_animation(const std::string& file) {
    auto bytes = read_data_file(file);
    auto n = bytes ? frame_count_of(*bytes) : std::nullopt;
    // n is empty both for a missing file and for one without a readable header. Testing it alone
    // is enough before *bytes is used below, since n is only set when bytes is.
    if (!n) {
        g_kv_debug_log.PrintPair("Animation file does not exist:", file.c_str());
        return std::nullopt;
    }
    return ListedAnimation{std::move(*bytes), *n};
}

// The fewest bytes one frame of the whole tree can take in animation data.
uint64_t min_frame_bytes(const kvModel& node) {
    // Counted for every node, mesh or not, so the result is never 0 and can be divided by. A named
    // keyframe mesh of 100 vertices comes to 48 + 24 + 600 + 12 = 684 bytes, before its children
    // are added.
    uint64_t bytes = 48;
    if (const kvMesh* m = node.GetMesh()) {
        const bool named = !m->name.empty() && m->name[0] != '~';
        if (m->skinned)
            bytes += (named ? 24 : 0) + uint64_t(m->bone_count) * 28;
        else if ((m->flags & kMeshKeyframes) && named)
            bytes += 24 + uint64_t(m->vertex_count) * 6 + 12;
    }
    for (int i = 0; i < node.GetChildCount(); ++i) bytes += min_frame_bytes(*node.GetChild(i));
    return bytes;
}

// The outcome of the first line that does not start with ';'. A '[' there selects list mode, where
// the total is summed from the animation files; otherwise that line is the total itself.
struct ListFile {
    bool list_mode = false;
    int64_t total_frames = 0;
    std::vector<std::string> lines;  // after the first line
};

std::optional<ListFile> read_list_file(const std::string& name) {
    auto bytes = read_data_file(name);
    if (!bytes) return std::nullopt;
    ListFile list;
    bool first = true;
    for (const std::string& line : split_lines(*bytes)) {
        if (first) {
            if (!line.empty() && line[0] == ';') continue;
            first = false;
            list.list_mode = !line.empty() && line[0] == '[';
            // Text that is not a number gives 0, which LoadAnimation then refuses as a total.
            if (!list.list_mode) list.total_frames = std::atoll(line.c_str());
            continue;
        }
        list.lines.push_back(line);
    }
    return list;
}

// The container of a container-mode list: the model's ".3DM", or the name of
// the last bracket line.
std::string container_name_of(const ListFile& list, const std::string& model_name) {
    std::string name = with_extension(model_name, "3DM");
    for (const std::string& line : list.lines)
        if (auto bracket = bracket_name(line); bracket && line[0] == '[') name = *bracket;
    return name;
}

}  // namespace

// Every mesh gets the same two sizes, so an animation index or a frame number means the same thing
// throughout the tree. A node without a mesh is passed over, but its children are still visited.
void kvModel::AllocateAnimationTree(int animation_count, int total_frames) {
    if (mesh_) mesh_->AllocateAnimation(animation_count, total_frames);
    for (int i = 0; i < child_count_; ++i) children_[i]->AllocateAnimationTree(animation_count, total_frames);
}

// Reads one animation depth first: this node's frames, then each child's subtree, which has to be
// the order of the data in the stream. A node without a mesh ends the reading with false.
bool kvModel::ReadAnimationTree(kvMemStream& s, int frame_count) {
    // The slot to fill is the number of animations this node has read so far; it rises only after
    // the whole subtree has succeeded.
    const int i = node_anims_read_;
    if (!mesh_ || !mesh_->ReadFrames(s, frame_count)) return false;
    const kvAnimation* mine = mesh_->Animation(i);
    for (int c = 0; c < child_count_; ++c) {
        kvModel* child = children_[c];
        if (mine && child->mesh_ && i < child->mesh_->AnimationCount()) {
            // The child's slot takes the parent's rate and frame range before the child reads its
            // own frames, so the values travel down level by level.
            kvAnimation& theirs = child->mesh_->animations[i];
            theirs.rate = mine->rate;
            theirs.first = mine->first;
            theirs.end = mine->end;
        }
        if (!child->ReadAnimationTree(s, frame_count)) return false;
    }
    ++node_anims_read_;
    return true;
}

// Works in two passes over the same lines: the first finds the totals, so that storage is
// allocated once, and the second fills it. Both must skip the same lines. The node needs a mesh by
// the reading pass; Load calls this only when there is one.
void kvModel::LoadAnimation(const char* model_file_name) {
    const std::string model_name = model_file_name ? model_file_name : "";
    auto list = read_list_file(with_extension(model_name, "ini"));
    if (!list) {
        if (mesh_ && (mesh_->flags & kMeshKeyframes)) {
            g_kv_debug_log.Print("Keyframe flag set and no corresponding .ini file found");
            // Without a list there are no frames to play, so the mesh must not be treated as
            // keyframed by UpdateAnimation, which tests this flag.
            mesh_->flags &= ~kMeshKeyframes;
        }
        return;
    }
    const uint64_t frame_bytes = min_frame_bytes(*this);

    // Counting pass.
    const std::string container_name = container_name_of(*list, model_name);
    int animations = 0;
    int64_t total = list->total_frames;
    for (const std::string& line : list->lines) {
        if (skipped_line(line) || line[0] == '[') continue;
        std::vector<std::string> words = words_of(line);
        if (words.empty()) continue;
        if (list->list_mode) {
            const std::string file = words[0] + ".3D";
            auto anim = read_listed_animation(file);
            if (!anim) continue;
            // N + 1 frames must be in the file: a bogus count is not allocated.
            if (uint64_t(anim->frame_count) + 1 > anim->bytes.size() / frame_bytes) {
                g_kv_debug_log.PrintPair("Animation file header mis-match:", file.c_str());
                // Gives up the whole list while nothing is allocated yet, unlike a missing file,
                // which only loses its own entry.
                return;
            }
            total += int64_t(anim->frame_count) + 1;
        }
        ++animations;
    }
    auto container = read_data_file(container_name);
    // Checked in 64 bits before the casts to int below. Leaving here keeps the tree without
    // animation storage.
    if (total <= 0 || total > kMaxTotalFrames || animations == 0) return;
    if (!list->list_mode && container && uint64_t(total) > container->size() / frame_bytes) return;
    if (!list->list_mode && !container) return;

    // Must come before the reading pass, which writes into the slots made here.
    AllocateAnimationTree(animations, static_cast<int>(total));
    total_frames_ = static_cast<int>(total);
    anim_count_ = animations;

    // Reading pass.
    kvMemStream blocks(container ? container->data() : nullptr, container ? container->size() : 0);
    int index = 0;
    for (const std::string& line : list->lines) {
        if (skipped_line(line) || line[0] == '[') continue;
        std::vector<std::string> words = words_of(line);
        if (words.empty()) continue;
        // Keeps index inside the allocated slots whatever the second pass finds.
        if (index >= mesh_->AnimationCount()) break;

        // Declared outside the branch because the stream only points into these bytes, which must
        // last until the end of this round.
        std::vector<uint8_t> file_bytes;
        kvMemStream* s = nullptr;
        std::optional<kvMemStream> single;
        if (container) {
            // Each block is read on its own, so that it never reads into the next.
            const uint32_t size = blocks.u32();
            if (blocks.failed() || !blocks.has(size, 1)) break;
            single.emplace(container->data() + blocks.tell(), size);
            // The outer stream moves by the stated size, however much of the block is used. A
            // block with a bad header can then be skipped and the next line still meets the next
            // block.
            blocks.skip(size);
            s = &*single;
        } else {
            const std::string file = words[0] + ".3D";
            auto bytes = read_data_file(file);
            if (!bytes) {
                g_kv_debug_log.PrintPair("Animation file does not exist:", file.c_str());
                continue;
            }
            file_bytes = std::move(*bytes);
            single.emplace(file_bytes.data(), file_bytes.size());
            s = &*single;
        }
        if (!is_anim_header(*s)) {
            g_kv_debug_log.PrintPair("Animation file header mis-match:", words[0].c_str());
            // index stays as it is, so the next good animation takes this slot and no gap is left.
            continue;
        }
        const uint32_t n = s->u32();
        const int32_t rate = s->i32();
        // Refusing n from 32767 upwards keeps n + 1 within the 16-bit frame range.
        if (s->failed() || n >= uint32_t(kMaxTotalFrames)) break;
        // Set before ReadAnimationTree, which copies the rate from this node's slot to the
        // children.
        mesh_->animations[index].rate = rate;
        // A frame block that does not fit what was counted stops the reading;
        // the frames already read stay.
        if (!ReadAnimationTree(*s, static_cast<int>(n) + 1)) break;

        char ext[4] = {};
        s->read(ext, 4);
        // The extension is optional: at the end of the data the read fails and has_ext is simply
        // false.
        const bool has_ext = s->good() && platform::iequals(std::string_view(ext, 4), "EXT1");
        if (has_ext && skinned_file_) {
            mesh_->ReadExtension(*s, index);
        }
        if (mesh_->skinned) {
            // Marks each bone key in the animation's range, end excluded, with the animation it
            // belongs to; the size test guards against a range longer than the keys.
            const kvAnimation& a = mesh_->animations[index];
            for (int f = a.first; f < a.end && f < static_cast<int>(mesh_->bone_keys.size()); ++f)
                mesh_->bone_keys[f].animation = index;
        }
        // The second word of the line is the name FindAnimation looks for; without one it is
        // empty.
        mesh_->animations[index].name = words.size() > 1 ? words[1] : std::string();
        ++index;
    }
}

// Used by Load when the root mesh is shared and so not filled again. It repeats the counting pass
// to set this node's own counters and allocates nothing.
void kvModel::ReadAnimationIni(const char* model_file_name) {
    const std::string model_name = model_file_name ? model_file_name : "";
    auto list = read_list_file(with_extension(model_name, "ini"));
    if (!list) return;
    // Without its container a container list gave the meshes no frames.
    if (!list->list_mode && !fs_exists(container_name_of(*list, model_name).c_str())) return;
    int animations = 0;
    int64_t total = list->total_frames;
    for (const std::string& line : list->lines) {
        if (skipped_line(line) || line[0] == '[') continue;
        std::vector<std::string> words = words_of(line);
        if (words.empty()) continue;
        if (list->list_mode) {
            auto anim = read_listed_animation(words[0] + ".3D");
            if (!anim) continue;
            total += int64_t(anim->frame_count) + 1;
        }
        ++animations;
    }
    // Here an excessive total is capped to 32767 before the cast, where LoadAnimation would refuse
    // it.
    total_frames_ = static_cast<int>(std::min<int64_t>(total, kMaxTotalFrames));
    anim_count_ = animations;
    node_anims_read_ = animations;
}
