#pragma once
// Pieces shared by the bug drawings. Coordinates are those of the 256 x 256 picture; parts that come
// in pairs are drawn for the left side and mirrored.
#include "bugs.h"

#include <string>

namespace assetgen {

std::string bothSides(const std::string& leftPart);
std::string gradients(const BugLook& b);
std::string sparkles(const BugLook& b);
// Outline attributes; rare bugs get a golden one.
std::string strokeOutline(const BugLook& b, float width);
std::string eye(float x, float y, float r, const BugLook& b, float lookY);
std::string legs(const BugLook& b, int frame, float attachX, const float attachY[3], float femur);
std::string caseMarkings(const BugLook& b, float cy, float ry);
// Portrait eyes, cheeks and mouth.
std::string faceFeatures(const BugLook& b, float eyeY, bool withMouth = true);
std::string picture(const BugLook& b, const std::string& body);

std::string beetleFrame(const BugLook& b, int frame);
std::string beetleFace(const BugLook& b);

} // namespace assetgen
