// TaRoundShapeAttributes.h -- the "center_x", "center_y", "center_z" and
// "radius" attributes that the circle and sphere dummies read and write for
// their shape (any shape with Get/SetCenter and Get/SetRadius).
#pragma once

#include "core/TaId.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeNode.h"
#include "math/TaVector3.h"

// Floats; a missing attribute keeps the shape's value.
template <class TShape>
void TaReadRoundShapeAttributes(const CTaScriptTreeNode* node, TShape& shape)
{
    const TAID* id = TAID::GetSingleton();
    CTaVector3 center = shape.GetCenter();
    float radius = shape.GetRadius();
    node->GetAttributeValueAsFloat(id->center_x, center.x);
    node->GetAttributeValueAsFloat(id->center_y, center.y);
    node->GetAttributeValueAsFloat(id->center_z, center.z);
    node->GetAttributeValueAsFloat(id->radius, radius);
    shape.SetCenter(center);
    shape.SetRadius(radius);
}

template <class TShape>
void TaWriteRoundShapeAttributes(CTaScriptTreeNode* node, const TShape& shape)
{
    const TAID* id = TAID::GetSingleton();
    node->AddAttribute(CTaScriptTreeAttribute(id->center_x, shape.GetCenter().x));
    node->AddAttribute(CTaScriptTreeAttribute(id->center_y, shape.GetCenter().y));
    node->AddAttribute(CTaScriptTreeAttribute(id->center_z, shape.GetCenter().z));
    node->AddAttribute(CTaScriptTreeAttribute(id->radius, shape.GetRadius()));
}
