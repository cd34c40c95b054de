// "skybox.ini": per named sky, one 0x00RRGGBB colour for each of the six cube faces.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class SkyboxParser {
public:
    virtual ~SkyboxParser() = default;

    // Reads blocks of a name line and six "red green blue" lines; never reads
    // past length. A name given twice appends its colours after the first block's.
    void Parse(const char* text, size_t length);
    // The face's colour, or the default 0x1F1F1F for an unknown sky, a face
    // outside 0-5 or a face the file did not give.
    const uint32_t* GetFaceColour(const std::string& sky, int face) const;
    bool IsEmpty() const { return skies_.empty(); }

private:
    std::map<std::string, std::vector<uint32_t>> skies_;
};

extern SkyboxParser g_skybox_parser;
extern const uint32_t kSkyboxDefaultColour;
