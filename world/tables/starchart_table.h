// The star chart of "navchart.ini": star systems, their planets, and the
// stations and bases at each planet.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct empire_row {
    char name[20];
    char species[12];
    char alliance[10];
    char location[15];
    uint8_t planets;
    uint8_t starstations;
    uint8_t starbases;
    char image[9];
    int16_t x, y;
};

struct planet_row {
    uint8_t tech_level;
    char class_code[3];
    uint8_t inflation;
    uint8_t security;  // 0 legal, 1 illegal
    uint8_t is_station;
    std::string name;
};

struct star_system {
    char name[10];
    char system[32];
    char type;
    uint8_t value_14, value_17, value_20, value_23;
    int16_t tenths_26;
    char weather;
    char temperature;
    uint8_t moons;
    uint8_t lifeforms;
    uint8_t minerals;
    std::vector<int32_t> stations;  // indexes into the planet_row list
    std::vector<int32_t> bases;
    char code_45[9];
    int16_t number_55, number_60;

    // The i-th station's and the i-th base's row (null when out of range).
    const planet_row* planet(int i) const;
    const planet_row* station(int i) const;
    int planet_count() const { return static_cast<int>(stations.size()); }
    int station_count() const { return static_cast<int>(bases.size()); }
};

extern std::vector<empire_row> empire_rows;
extern std::vector<star_system> star_systems;
extern std::vector<planet_row> planet_rows;
// Counts set once the "$" line ends the chart.
extern int empire_count, star_system_count, planet_row_count;

// 0 loaded or already loaded, 1 failed.
int16_t navchart_ini_load();
void navchart_free();
