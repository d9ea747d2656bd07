#!/usr/bin/env bash
# Sample pipeline stage: converts the sample project's animated scene
# Art/Walk.fbx with TaFBXImporter into the project's Resources/Animations
# folder (the XML form), then checks that the animation was saved with both
# bones. Usage: 47-fbxanim.sh <bin dir> <copy of the sample project>
set -euo pipefail
bin=$1
copy=$2

project=$copy/SampleGame
if [ ! -f "$project/Art/Walk.fbx" ]; then
  echo "No Art/Walk.fbx in $project: FBX animation import skipped."
  exit 0
fi
animations=$project/Generic/Resources/Animations
output=$("$bin/TaFBXImporter" convert "$project/Art/Walk.fbx" "$animations")
echo "$output"
if ! grep -q '<SUCESS> Saved' <<<"$output" || [ ! -s "$animations/Walk.xml" ]; then
  echo "TaFBXImporter did not write Animations/Walk.xml" >&2
  exit 1
fi
for bone in hips spine; do
  grep -q "$bone" "$animations/Walk.xml"
done
echo "Converted Art/Walk.fbx into Animations/Walk.xml."
