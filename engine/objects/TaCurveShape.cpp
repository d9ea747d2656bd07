#include "objects/TaCurveShape.h"

#include "core/TaId.h"
#include "core/TaLog.h"
#include "files/TaFile.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeNode.h"
#include "files/TaScriptTreeSerializerSML.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "math/TaVector4.h"
#include "objects/TaControlPoint.h"
#include "render/TaDisplayDriver.h"
#include "render/primitives/TaPrimitiveShapes.h"
#include "scene/TaGlobalSettings.h"
#include "scene/TaMovable.h"

#include <cstdlib>

namespace
{
CTaCurveShape* CurveCurveOf(void* object)
{
    return static_cast<CTaCurveShape*>(object);
}
const CTaCurveShape* CurveCurveOf(const void* object)
{
    return static_cast<const CTaCurveShape*>(object);
}
void CurveSetTypeValue(void* object, const void* value)
{
    CurveCurveOf(object)->SetType(CTaCurveShape::EType(*static_cast<const int32_t*>(value)));
}
const void* CurveGetTypeValue(const void* object)
{
    return &CurveCurveOf(object)->GetType().m_value;
}
void CurveSetClosedValue(void* object, const void* value)
{
    CurveCurveOf(object)->SetClosed(*static_cast<const bool*>(value));
}
const void* CurveGetClosedValue(const void* object)
{
    static bool s_closed;
    s_closed = CurveCurveOf(object)->IsClosed();
    return &s_closed;
}

// A name that is one file name: not empty, not "." or "..", no separator
// and no control character.
bool CurveIsPlainFileName(const TTaString<char>& name)
{
    const char* text = name.GetText();
    if (!text || !*text || name == "." || name == "..")
        return false;
    for (const char* p = text; *p; ++p)
    {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '\\' || c == '/' || c == ':' || c < 0x20 || c == 0x7F)
            return false;
    }
    return true;
}
} // namespace

const STaEnum::SEntry& CTaCurveShape::EType::GetMaps()
{
    static const STaEnum::SEntry s_maps = [] {
        STaEnum::SEntry maps;
        maps.AddPair(e_type_hermite, "hermite");
        maps.AddPair(e_type_bezier, "bezier");
        return maps;
    }();
    return s_maps;
}

CTaCurveShape::CTaCurveShape(const CTaIdentifier& name, const CTaIdentifier& typeIdentifier, EStatus status)
    : CTaResource(name, typeIdentifier, status), m_bClosed(false), m_fLength(0.0f),
      m_type(EType::e_type_hermite)
{
}

CTaCurveShape::~CTaCurveShape()
{
    // The base's Release would reach ReleaseResource through the table that
    // is this class's by then; call it here while the kind is whole.
    Release();
    m_aControlPoints.Deallocate();
    m_aSegments.Deallocate();
}

void CTaCurveShape::ReleaseResource()
{
    for (int32_t i = 0; i < m_aControlPoints.GetCount(); ++i)
        delete m_aControlPoints[i];
    m_aControlPoints.Deallocate();
    m_aSegments.Deallocate();
    m_fLength = 0.0f;
}

void CTaCurveShape::GetResourceMemoryUsage(int& ram, int& vram) const
{
    ram = m_aControlPoints.GetCapacity() * static_cast<int>(sizeof(CTaControlPoint*));
    for (int32_t i = 0; i < m_aControlPoints.GetCount(); ++i)
    {
        if (m_aControlPoints[i])
            ram += CTaMovable::GetMemoryUsage();
    }
    ram += m_aSegments.GetCapacity() * static_cast<int>(sizeof(SSegment));
    vram = 0;
}

const CTaArray<CTaReflectionInformation>& CTaCurveShape::GetReflectionInformationArray() const
{
    static const CTaArray<CTaReflectionInformation> s_aRecords = [] {
        CTaArray<CTaReflectionInformation> records;
        records.Add(CTaReflectionInformation(CTaIdentifier("Type"), 0, nullptr, nullptr, nullptr,
                                             &EType::GetMaps(), CurveSetTypeValue, CurveGetTypeValue));
        records.Add(CTaReflectionInformation(CTaIdentifier("Closed"), CTaReflectionInformation::e_bool, 0, nullptr,
                                             nullptr, nullptr, CurveSetClosedValue, CurveGetClosedValue));
        return records;
    }();
    return s_aRecords;
}

// --- the list ----------------------------------------------------------------------

int CTaCurveShape::GetControlPointIndex(const CTaControlPoint* point) const
{
    return m_aControlPoints.Find(const_cast<CTaControlPoint*>(point));
}

void CTaCurveShape::AddControlPoint(CTaControlPoint* point)
{
    if (m_aControlPoints.GetCount() >= MAX_POINTS)
        return;
    m_aControlPoints.Add(point);
    GenerateSplineInterpolators();
}

void CTaCurveShape::AddControlPoint(CTaControlPoint* point, int after)
{
    const int last = m_aControlPoints.GetCount() - 1;
    if (after < 0 || after >= last)
    {
        AddControlPoint(point);
        return;
    }
    if (m_aControlPoints.GetCount() >= MAX_POINTS - 1)
        return;
    m_aControlPoints.InsertAt(point, after + 1);
    GenerateSplineInterpolators();
}

void CTaCurveShape::RemoveControlPoint(int index)
{
    if (index < 0 || index >= m_aControlPoints.GetCount())
        return;
    m_aControlPoints.RemoveAt(index);
    GenerateSplineInterpolators();
}

void CTaCurveShape::MoveControlPoint(int index, const CTaVector3& position)
{
    if (index < 0 || index >= m_aControlPoints.GetCount() || !m_aControlPoints[index])
        return;
    PlacePoint(*m_aControlPoints[index], position);
    GenerateSplineInterpolators();
}

void CTaCurveShape::Reset()
{
    m_aControlPoints.SetCount(0);
    m_aSegments.SetCount(0);
    m_bClosed = false;
}

void CTaCurveShape::ResizeSegments(int n)
{
    const int32_t before = m_aSegments.GetCount();
    m_aSegments.SetCount(n);
    for (int32_t i = before; i < n; ++i)
        m_aSegments[i] = SSegment();
}

CTaControlPoint* CTaCurveShape::AppendClosingPoint(const CTaVector3& position)
{
    if (!m_bClosed)
        return nullptr;
    CTaControlPoint* closing = new CTaControlPoint(position);
    m_aControlPoints.Add(closing);
    return closing;
}

void CTaCurveShape::RemoveClosingPoint(CTaControlPoint* closing)
{
    if (!closing)
        return;
    m_aControlPoints.Remove(closing);
    delete closing;
}

void CTaCurveShape::SetSegment(int s, const CTaMatrix44& basis, const CTaVector3& g0, const CTaVector3& g1,
                               const CTaVector3& g2, const CTaVector3& g3)
{
    CTaCubicInterpolator3& cubic = m_aSegments[s].cubic;
    cubic.x.Set(basis, CTaVector4(g0.x, g1.x, g2.x, g3.x));
    cubic.y.Set(basis, CTaVector4(g0.y, g1.y, g2.y, g3.y));
    cubic.z.Set(basis, CTaVector4(g0.z, g1.z, g2.z, g3.z));
}

// --- the curve -----------------------------------------------------------------------

void CTaCurveShape::GenerateSplineInterpolators()
{
    if (m_aControlPoints.GetCount() < 2)
    {
        // A curve emptied to one point has no segment and no length left.
        m_aSegments.SetCount(0);
        m_fLength = 0.0f;
        return;
    }
    // Handles made by the build report their placement, which may ask for
    // this very build again: that call has nothing to add.
    if (m_bBuilding)
        return;
    m_bBuilding = true;
    BuildSegments();
    Discretize();
    m_bBuilding = false;
}

// Arc length: the chord lengths between eleven samples per segment, summed
// from the curve's start.
void CTaCurveShape::Discretize()
{
    const int m = m_aSegments.GetCount();
    if (m == 0 || m_aControlPoints.IsEmpty())
    {
        m_fLength = 0.0f;
        return;
    }
    CTaVector3 previous = PointPosition(*m_aControlPoints[0]);
    for (int s = 0; s < m; ++s)
    {
        SSegment& segment = m_aSegments[s];
        segment.table[0] = s == 0 ? 0.0f : m_aSegments[s - 1].table[TABLE_SIZE - 1];
        float t = static_cast<float>(s) / static_cast<float>(m);
        for (int k = 1; k < TABLE_SIZE; ++k)
        {
            t += 0.1f / static_cast<float>(m);
            const CTaVector3 position = GetPositionAtTime(t);
            segment.table[k] = segment.table[k - 1] + (position - previous).GetLength();
            previous = position;
        }
    }
    m_fLength = m_aSegments[m - 1].table[TABLE_SIZE - 1];
}

CTaVector3 CTaCurveShape::GetPositionAtTime(float t) const
{
    const int n = m_aControlPoints.GetCount();
    if (n == 0)
        return CTaVector3(0.0f, 0.0f, 0.0f);
    const int m = m_aSegments.GetCount();
    if (t >= 1.0f || n == 1 || m == 0)
        return PointPosition(*m_aControlPoints[m_bClosed || n == 1 ? 0 : n - 1]);
    if (!(t > 0.0f))
        t = 0.0f; // below 0 (or NaN): the start
    int s = static_cast<int>(static_cast<float>(m) * t);
    if (s > m - 1)
        s = m - 1;
    const float u = (t - static_cast<float>(s) / static_cast<float>(m)) * static_cast<float>(m);
    return m_aSegments[s].cubic.Interpolate(u);
}

float CTaCurveShape::GetTimeAtDistance(float d) const
{
    if (d >= m_fLength)
        return 1.0f;
    if (!(d > 0.0f))
        return 0.0f;
    const int m = m_aSegments.GetCount();
    // The first segment whose end distance is above d; the ends grow along
    // the curve, so a binary search finds the one a scan would.
    int first = 0;
    int count = m;
    while (count > 0)
    {
        const int half = count / 2;
        if (!(m_aSegments[first + half].table[TABLE_SIZE - 1] > d))
        {
            first += half + 1;
            count -= half + 1;
        }
        else
            count = half;
    }
    const int s = first;
    if (s == m)
        return 1.0f;
    const float* table = m_aSegments[s].table;
    int low = 0;
    int high = TABLE_SIZE - 1;
    while (high - low > 1)
    {
        const int mid = static_cast<int>((low + high) * 0.5f);
        if (d < table[mid])
            high = mid;
        else
            low = mid;
    }
    const float step = 0.1f / static_cast<float>(m);
    const float span = table[high] - table[low];
    const float fraction = span > 0.0f ? (d - table[low]) / span : 0.0f;
    return fraction * step + static_cast<float>(low) * step + static_cast<float>(s) / static_cast<float>(m);
}

CTaArray<CTaVector3> CTaCurveShape::GetRenderPoints(float step) const
{
    CTaArray<CTaVector3> points;
    const int m = m_aSegments.GetCount();
    if (m == 0 || !(step > 0.0f))
        return points;
    const int lines = static_cast<int>(static_cast<float>(m) / step);
    for (int k = 0; k < lines; ++k)
        points.Add(GetPositionAtTime(static_cast<float>(k) * step / static_cast<float>(m)));
    points.Add(GetPositionAtTime(1.0f));
    return points;
}

void CTaCurveShape::Render(const CTaMatrix44& matrix, float step, const CTaRGBA<float>& colour) const
{
    const CTaArray<CTaVector3> points = GetRenderPoints(step);
    if (points.GetCount() < 2)
        return;
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    CTaPrimitiveLineStrip strip;
    strip.Initialize(points, colour);
    driver->SetCullModeNone();
    driver->DisableZ();
    strip.BeginRender(matrix, true);
    driver->SetBlendNone();
    strip.Render();
    strip.EndRender();
    strip.Release();
}

void CTaCurveShape::RenderPickBuffer(const CTaMatrix44&, const CTaRGBA<float>& colour, float step) const
{
    Render(CTaMatrix44(1), step, colour);
}

// --- the ".shape" format -------------------------------------------------------------

bool CTaCurveShape::LoadFromStream(const CTaScriptTreeNode* node)
{
    if (!node)
        return false;
    const TAID* id = TAID::GetSingleton();
    if (node->GetIdentifier() == id->path)
    {
        int closed = 0;
        if (node->GetAttributeValueAsInt(id->closed, closed))
            m_bClosed = closed != 0;
        for (int32_t i = 0; i < node->GetChildCount(); ++i)
        {
            if (m_aControlPoints.GetCount() >= MAX_POINTS)
            {
                TaLog(TA_LOG_WARNING, TA_LOG_TYPE_FILES, 0,
                      "Shape '%s' has %d control points: only the first %d are kept",
                      GetNameText(GetIdentifier()).GetText(), static_cast<int>(node->GetChildCount()), MAX_POINTS);
                break;
            }
            const CTaScriptTreeNode* child = node->GetChild(i);
            CTaControlPoint* point = new CTaControlPoint();
            PlacePoint(*point, CTaVector3(child->GetAttributeValueAsFloat(id->pos_x),
                                          child->GetAttributeValueAsFloat(id->pos_y),
                                          child->GetAttributeValueAsFloat(id->pos_z)));
            m_aControlPoints.Add(point);
        }
    }
    GenerateSplineInterpolators();
    return true;
}

bool CTaCurveShape::LoadResourceFromFileHandle(CTaFileHandle* handle)
{
    if (!handle)
        return false;
    CTaFile file(handle);
    int size = 0;
    char* bytes = static_cast<char*>(file.ReadEntireFile(size));
    if (!bytes)
        return false;
    // Saved shapes are XML; compiled ones are SML, whose first byte is never
    // a '<' or white space.
    int first = 0;
    while (first < size && (bytes[first] == ' ' || bytes[first] == '\t' || bytes[first] == '\r' ||
                            bytes[first] == '\n'))
        ++first;
    if (size >= first + 3 && static_cast<unsigned char>(bytes[first]) == 0xEF &&
        static_cast<unsigned char>(bytes[first + 1]) == 0xBB && static_cast<unsigned char>(bytes[first + 2]) == 0xBF)
        first += 3;
    CTaScriptTree tree;
    bool parsed = false;
    if (first < size && bytes[first] == '<')
    {
        CTaScriptTreeSerializerXML xml;
        parsed = xml.Parse(tree, TTaString<char>(bytes + first, size - first));
    }
    else if (size > 0)
    {
        CTaScriptTreeSerializerSML sml;
        parsed = sml.LoadSmlFromMemory(tree, bytes, static_cast<unsigned int>(size));
    }
    std::free(bytes);
    if (!parsed || !tree.GetRootNode())
    {
        TaLog(TA_LOG_ERROR, TA_LOG_TYPE_FILES, 0, "Shape '%s': the file is neither an SML nor an XML document",
              GetNameText(GetIdentifier()).GetText());
        return false;
    }
    return LoadFromStream(tree.GetRootNode());
}

TTaString<char> CTaCurveShape::GetSavePath() const
{
    TTaString<char> name = GetNameText(GetIdentifier());
    name.ToLower();
    return CTaGlobalSettings::GetInstance()->GetGenericResourcePath() + "Resources\\Shapes\\" + name + ".shape";
}

bool CTaCurveShape::Save()
{
    const TAID* id = TAID::GetSingleton();
    TTaString<char> name = GetNameText(GetIdentifier());
    name.ToLower();
    if (!CurveIsPlainFileName(name))
    {
        TaLog(TA_LOG_ERROR, TA_LOG_TYPE_FILES, 0, "Refusing to save shape '%s': the name is not a plain file name",
              name.GetText());
        return false;
    }
    CTaScriptTree tree;
    CTaScriptTreeNode* root = new CTaScriptTreeNode(id->path);
    tree.SetRootNode(root);
    root->AddAttribute(CTaScriptTreeAttribute(id->name, name));
    root->AddAttribute(CTaScriptTreeAttribute(id->closed, m_bClosed ? 1 : 0));
    for (int32_t i = 0; i < m_aControlPoints.GetCount(); ++i)
    {
        const CTaVector3 position = PointPosition(*m_aControlPoints[i]);
        CTaScriptTreeNode* child = new CTaScriptTreeNode(id->control_point);
        child->AddAttribute(CTaScriptTreeAttribute(id->pos_x, position.x));
        child->AddAttribute(CTaScriptTreeAttribute(id->pos_y, position.y));
        child->AddAttribute(CTaScriptTreeAttribute(id->pos_z, position.z));
        root->AddChild(child);
    }
    CTaScriptTreeSerializerXML xml;
    return xml.Save(tree, GetSavePath());
}
