#include "foundation/RandomNameGenerator.h"

#include "platform/services/Random.h"

#include <algorithm>
#include <cmath>

namespace Zel::Utils
{
namespace
{
constexpr std::array<std::string_view, RandomNameGenerator::kWordCount> kAdjectives = {
    "Alert",    "Ancient", "Angry",    "Awesome",  "Awful",     "Bad",     "Big",      "Bitter",  "Bizarre",
    "Bored",    "Brainy",  "Brave",    "Busy",     "Calm",      "Careful", "Cheeky",   "Classy",  "Clean",
    "Clever",   "Clumsy",  "Cold",     "Confused", "Cool",      "Crazy",   "Creepy",   "Cruel",   "Cuddly",
    "Curious",  "Cute",    "Damp",     "Dapper",   "Dark",      "Dry",     "Eager",    "Elegant", "Evil",
    "Famous",   "Fancy",   "Fast",     "Fearless", "Fierce",    "Fluffy",  "Fragile",  "Fresh",   "Gentle",
    "Good",     "Goofy",   "Great",    "Grumpy",   "Happy",     "Heavy",   "Heroic",   "Huge",    "Hungry",
    "Itchy",    "Jazzy",   "Jolly",    "Kind",     "Lazy",      "Little",  "Long",     "Loud",    "Lovely",
    "Mad",      "Mean",    "Mellow",   "Naughty",  "Nice",      "Noisy",   "Odd",      "Pale",    "Polite",
    "Pretty",   "Proud",   "Quiet",    "Quirky",   "Rough",     "Rude",    "Sad",      "Sassy",   "Scary",
    "Serious",  "Shocked", "Shy",      "Silent",   "Silly",     "Sleepy",  "Slow",     "Small",   "Sneaky",
    "Spooky",   "Strong",  "Sulky",    "Swift",    "Tall",      "Tiny",    "Weird",    "Wild",    "Amber",
    "Aqua",     "Azure",   "Black",    "Blue",     "Bronze",    "Brown",   "Cobalt",   "Copper",  "Coral",
    "Crimson",  "Cyan",    "Ebony",    "Electric", "Emerald",   "Gold",    "Green",    "Indigo",  "Ivory",
    "Jet",      "Khaki",   "Lavender", "Lemon",    "Lilac",     "Magenta", "Maroon",   "Mauve",   "Midnight",
    "Mint",     "Mustard", "Olive",    "Onyx",     "Orange",    "Orchid",  "Peach",    "Pearl",   "Pink",
    "Platinum", "Plum",    "Purple",   "Red",      "Rose",      "Ruby",    "Sapphire", "Scarlet", "Silver",
    "Sky",      "Slate",   "Steel",    "Teal",     "Turquoise", "Violet",  "White",    "Yellow",
};

constexpr std::array<std::string_view, RandomNameGenerator::kWordCount> kNouns = {
    "Ant",     "Ape",     "Baboon",  "Badger",   "Bat",      "Bear",    "Beaver",  "Bee",       "Beetle",
    "Bird",    "Bison",   "Boar",    "Camel",    "Cat",      "Cobra",   "Condor",  "Coyote",    "Crab",
    "Crow",    "Deer",    "Dingo",   "Dog",      "Donkey",   "Dragon",  "Duck",    "Eagle",     "Falcon",
    "Ferret",  "Fish",    "Fox",     "Frog",     "Gecko",    "Gerbil",  "Goat",    "Goose",     "Gopher",
    "Gorilla", "Hamster", "Hare",    "Hawk",     "Hippo",    "Hornet",  "Horse",   "Hyena",     "Iguana",
    "Impala",  "Jackal",  "Jaguar",  "Kiwi",     "Koala",    "Lemur",   "Lion",    "Lizard",    "Llama",
    "Lynx",    "Magpie",  "Meerkat", "Mole",     "Monkey",   "Moose",   "Mouse",   "Mule",      "Newt",
    "Ocelot",  "Orca",    "Otter",   "Owl",      "Ox",       "Panda",   "Parrot",  "Pony",      "Prawn",
    "Puffin",  "Puma",    "Python",  "Rabbit",   "Raptor",   "Raven",   "Rhino",   "Seal",      "Shark",
    "Skunk",   "Sloth",   "Snail",   "Snake",    "Spider",   "Squid",   "Stag",    "Stork",     "Swan",
    "Tiger",   "Toucan",  "Turtle",  "Viper",    "Walrus",   "Wasp",    "Whale",   "Wolf",      "Yak",
    "Zebra",   "Giant",   "Goblin",  "Troll",    "Elf",      "Imp",     "Gremlin", "Griffin",   "Sphinx",
    "Angel",   "Centaur", "Golem",   "Grendel",  "Kraken",   "Krampus", "Hydra",   "Ogre",      "Phoenix",
    "Roc",     "Gorgon",  "Pixie",   "Basilisk", "Minotaur", "Cyclops", "Titan",   "Dwarf",     "Fairy",
    "Genie",   "Djinn",   "Dryad",   "Gnome",    "Satyr",    "Wyvern",  "Ghost",   "Ghoul",     "Wraith",
    "Zombie",  "Kobold",  "Sprite",  "Siren",    "Yeti",     "Banshee", "Chimera", "Manticore", "Vampire",
    "Wendigo", "Warlock", "Serpent", "Ray",      "Oracle",   "Dolphin", "Eel",     "Squirrel",
};

// floor(r × count), kept inside [0, count) for any r.
size_t IndexFor(double r, size_t count)
{
    const double scaled = std::floor(r * static_cast<double>(count));
    if (!(scaled >= 0.0))
        return 0;
    return std::min(static_cast<size_t>(scaled), count - 1);
}
} // namespace

const std::array<std::string_view, RandomNameGenerator::kWordCount>& RandomNameGenerator::Adjectives()
{
    return kAdjectives;
}

const std::array<std::string_view, RandomNameGenerator::kWordCount>& RandomNameGenerator::Nouns()
{
    return kNouns;
}

std::string RandomNameGenerator::NameFor(bool isBot, double r1, double r2, double r3, double r4)
{
    std::string name(kAdjectives[IndexFor(r1, kWordCount)]);
    name += kNouns[IndexFor(r2, kWordCount)];
    size_t number = IndexFor(r3, 899) + 100; // 100 to 998
    if (isBot)
    {
        name += '0';
        number = IndexFor(r4, 89) + 10; // 10 to 98
    }
    return name + std::to_string(number);
}

std::string RandomNameGenerator::GetRandomUniqueName(bool isBot)
{
    const double r1 = Platform::Uniform::NextDouble();
    const double r2 = Platform::Uniform::NextDouble();
    const double r3 = Platform::Uniform::NextDouble();
    const double r4 = isBot ? Platform::Uniform::NextDouble() : 0.0;
    return NameFor(isBot, r1, r2, r3, r4);
}

} // namespace Zel::Utils
