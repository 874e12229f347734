#pragma once
#include <string>

namespace engine {

// Key codes are SDL keycodes; these names let game code avoid SDL headers.
// Printable keys are their lower-case ASCII character ('w', '1').
namespace Key {
constexpr int Backspace = 8;
constexpr int Tab = 9;
constexpr int Return = 13;
constexpr int Escape = 27;
constexpr int Space = ' ';
constexpr int Delete = 127;
constexpr int Alpha0 = '0';
constexpr int Alpha1 = '1';
constexpr int A = 'a';
constexpr int D = 'd';
constexpr int S = 's';
constexpr int V = 'v';
constexpr int W = 'w';
constexpr int Right = (1 << 30) | 79;
constexpr int Left = (1 << 30) | 80;
constexpr int Down = (1 << 30) | 81;
constexpr int Up = (1 << 30) | 82;
constexpr int Home = (1 << 30) | 74;
constexpr int End = (1 << 30) | 77;
constexpr int KeypadEnter = (1 << 30) | 88;
constexpr int LeftCtrl = (1 << 30) | 224;
constexpr int RightCtrl = (1 << 30) | 228;
constexpr int LeftGui = (1 << 30) | 227;
constexpr int RightGui = (1 << 30) | 231;
constexpr int AndroidBack = (1 << 30) | 270;

// "w", "1", "up", "escape", "backspace"... (case-insensitive); 0 when unknown.
int FromName(const std::string& name);
}  // namespace Key

}  // namespace engine
