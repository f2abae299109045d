#include "services/CharacterManager.h"

#include "engine/core/Random.h"

#include <cstddef>
#include <iterator>
#include <string>
#include <utility>

namespace {

// The roster. Each character's content lives in assets/Characters/<name>/ (see the README there):
//   id  name    weapon
//   0   Stick   short sword and buckler (the starter)
//   1   Brute   wooden club
//   2   Lancer  spear
//   3   Viper   twin daggers
//   4   Axel    battle axe
//   5   Anvil   war hammer
//   6   Reaper  scythe
//   7   Ronin   katana
struct Row {
    const char* name;
    int cost;
    float attackValue;
    float defendValue;
    float complexValue;
};

constexpr Row rows[] = {
    {"Stick", 0, 4.73f, 8.48f, 6.45f},    {"Brute", 200, 5.73f, 5.18f, 5.45f},
    {"Lancer", 300, 6.13f, 6.18f, 6.05f}, {"Viper", 500, 7.0f, 5.18f, 7.15f},
    {"Axel", 700, 7.9f, 4.18f, 6.9f},     {"Anvil", 1000, 8.1f, 4.8f, 7.1f},
    {"Reaper", 1000, 8.0f, 7.0f, 7.0f},   {"Ronin", 1200, 8.5f, 5.18f, 7.8f},
};

std::vector<Character> build()
{
    std::vector<Character> list;
    list.reserve(std::size(rows));
    for (const Row& row : rows) {
        const std::string folder = std::string("Characters/") + row.name + "/";
        Character c;
        c.id = static_cast<int>(list.size());
        c.name = row.name;
        c.image = folder + "full";
        c.head = folder + "head";
        c.prefab = folder + "fighter";
        c.cost = row.cost;
        c.attackValue = row.attackValue;
        c.defendValue = row.defendValue;
        c.complexValue = row.complexValue;
        list.push_back(std::move(c));
    }
    return list;
}

} // namespace

const std::vector<Character>& CharacterManager::characters()
{
    // Built once at first use; never resized, so references into it stay valid.
    static const std::vector<Character> list = build();
    return list;
}

const Character& CharacterManager::findCharacterById(int id)
{
    const auto& list = characters();
    for (const Character& c : list) {
        if (c.id == id) {
            return c;
        }
    }
    return list.front();
}

std::vector<const Character*> CharacterManager::getAllCharacter()
{
    std::vector<const Character*> all;
    for (const Character& c : characters()) {
        all.push_back(&c);
    }
    return all;
}

const Character& CharacterManager::getRandomCharacter()
{
    const auto& list = characters();
    return list[static_cast<std::size_t>(Random::range(0, static_cast<int>(list.size())))];
}
