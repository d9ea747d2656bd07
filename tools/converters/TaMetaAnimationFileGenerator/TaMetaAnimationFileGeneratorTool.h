// TaMetaAnimationFileGeneratorTool.h -- the work of TaMetaAnimationFileGenerator:
// for every skeleton animation "<mesh>.<animation>.skelanim" in
// Generic\Resources\Animations whose mesh is in Generic\Resources\Meshes, writes
// the meta animation Generic\Resources\MetaAnimation\<mesh>.<mesh>.<animation>.00.anim
// that only refers to the skeleton animation, unless that file exists already.
//
// Paths are relative to the current folder. Cost: two folder listings and one
// small file per generated meta animation; each file is written to a temporary
// file first and renamed into place when complete.
#pragma once

#include "core/TaString.h"

// The folder of the meta-animation files (engine path, relative).
const char* TaMetaAnimationFolder();

// The meta-animation file of a skeleton animation named mesh.animation.
TTaString<char> TaMetaAnimationPath(const TTaString<char>& mesh, const TTaString<char>& animation);

// The two lines of a minimal meta animation (no final line end).
TTaString<char> TaMetaAnimationText(const TTaString<char>& mesh, const TTaString<char>& animation);

// Runs the generation over the project in the current folder, printing its
// notes on standard output; the number of meta animations written. A file
// that cannot be written in an existing meta-animation folder (no permission,
// a full disk) ends the run with one line on standard error and -1.
int TaGenerateMetaAnimationFiles();
