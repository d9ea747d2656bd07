// TaFBXAnimWriters.h -- the legacy skeleton-animation writer (.skelanim) and
// the conversion of a legacy skeleton animation into a property animation.
//
// The .skelanim bytes (little-endian): bone count (u32), key count of bone 0
// (u32), then every bone's keys in order, each eleven floats: time (seconds),
// position x y z, rotation x y z w, scale x y z. An animation without bones
// writes the key count 0.
#pragma once

#include "core/TaString.h"

class CTaFile;
class CTaPropertyAnimation;
class CTaSkeletonAnimation;
struct STaAnimExportOptions;

// Writes the animation to path (an empty path: the generic resource folder's
// "Resources/Animations/<identifier>.anm"). The file is written through the
// file layer's temporary file and only replaces an old file when every byte
// was written: a failed write leaves the old file whole. False for a null
// animation or a file that could not be written.
bool TaFBXAnimSaveSkeletonAnimation(const CTaSkeletonAnimation* animation, const char* path);

// The bytes of the animation into an open file; false at the first failed
// write.
bool TaFBXAnimWriteSkeletonAnimation(const CTaSkeletonAnimation* animation, CTaFile& file);

// A property animation of a legacy animation into the empty slot, named after
// the source file: per bone i a transform-track entry "bone_<iii>", one
// transform track (prs) or nine float tracks whose rotations are Euler angles
// in radians; duration made uniform, layer "Default". False for a null
// animation, an empty path or an occupied slot.
bool TaFBXAnimSkeletonToProperty(const CTaSkeletonAnimation* animation, const char* srcPath,
                                 CTaPropertyAnimation*& slot, const STaAnimExportOptions& options);

// Euler angles (radians) of a stored quaternion: x, y, z into angles; an angle
// that is not a number keeps the value angles held on entry.
void TaFBXAnimQuaternionToEuler(float x, float y, float z, float w, float angles[3]);

// Output paths written in this run, with the source each came from: a second
// source that would write the same output is refused so the first stays.
// TaFBXAnimConvertFiles starts every run with TaFBXAnimBeginRunOutputs.
void TaFBXAnimBeginRunOutputs();
// True, and the output recorded for source, when no other source of this run
// wrote it; otherwise false with a line naming both sources printed.
bool TaFBXAnimClaimOutput(const char* output, const char* source);
