/*
 * Turns rotation keys into Z angles; pictures take the opposite angle, but key 3 stays 180.
 */
#include "game/blocks/CubeCell.h"

namespace game {

float BlockAngle(int key) {
    switch (key) {
        case 2: return -90;
        case 3: return 180;
        case 4: return 90;
        default: return 0;
    }
}

float PictureAngle(int key) { return key == 3 ? 180.0f : -BlockAngle(key); }

}  // namespace game
