#!/usr/bin/env bash
# Sample pipeline stage: imports the sample project's FBX scenes Art/Hero.fbx
# and Art/Yard.fbx with TaFBXMeshImporter as the editor does (-t, the scene,
# the project's Resources folder with a trailing separator), then checks the
# mesh descriptors, the sub-mesh files, the material lists and the yard's
# converted textures. Usage:
# 45-fbxmesh.sh <bin dir> <copy of the sample project>
set -euo pipefail
bin=$1
copy=$2

project=$copy/SampleGame
if [ ! -f "$project/Art/Hero.fbx" ]; then
  echo "No Art/Hero.fbx in $project: FBX import skipped."
  exit 0
fi
resources=$project/Generic/Resources
"$bin/TaFBXMeshImporter" -t "$project/Art/Hero.fbx" "$resources/"
for output in Meshes/hero.mesh Meshes/hero_000.submesh Meshes/hero_001.submesh Material/hero.materials; do
  if [ ! -s "$resources/$output" ]; then
    echo "TaFBXMeshImporter did not write $output" >&2
    exit 1
  fi
done
grep -q '<bone id="1" name="Upper" parent="Root"' "$resources/Meshes/hero.mesh"
echo "Imported Art/Hero.fbx: $(grep -c '<sub_mesh' "$resources/Meshes/hero.mesh") sub-meshes, $(grep -c '<bone ' "$resources/Meshes/hero.mesh") bones."

# The textured yard: a ground and a crate whose materials read the TGA
# textures beside the scene, converted into the project's textures.
if [ -f "$project/Art/Yard.fbx" ]; then
  "$bin/TaFBXMeshImporter" -t "$project/Art/Yard.fbx" "$resources/"
  for output in Meshes/yard.mesh Meshes/yard_000.submesh Meshes/yard_001.submesh Material/yard.materials \
                Textures/ground.tga Textures/crate.tga; do
    if [ ! -s "$resources/$output" ]; then
      echo "TaFBXMeshImporter did not write $output" >&2
      exit 1
    fi
  done
  grep -q 'name="DiffuseMap" type="bitmap" file_name="crate.tga"' "$resources/Material/yard.materials"
  echo "Imported Art/Yard.fbx: $(grep -c '<sub_mesh' "$resources/Meshes/yard.mesh") sub-meshes, textures ground.tga and crate.tga."
fi
