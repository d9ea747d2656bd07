#include "TaIESProfile.h"

#include "core/TaStringPrimitives.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace
{

// Lines were read into a 256-byte buffer: a longer line ends the header scan.
constexpr size_t TA_IES_MAX_LINE = 255;
// Tokens are at most this many characters; a longer run continues as the next token.
constexpr size_t TA_IES_MAX_TOKEN = 64;
// The vertical grid step is never coarser than this many degrees.
constexpr float TA_IES_MAX_VERTICAL_STEP = 0.2f;
// The grid becomes a texture: no side beyond what a GPU loads, and no more
// samples than a profile needs by far (360 degrees by 0.1 against 180 by 0.05
// is 2.6 million). A few hundred bytes of text must not cost gigabytes.
constexpr float TA_IES_MAX_GRID_SIDE = 16384.0f;
constexpr uint64_t TA_IES_MAX_GRID_SAMPLES = uint64_t(1) << 22;

// Numbers after the TILT line: separated by blanks, commas and line ends.
struct STaIESTokens
{
	const std::string& Text;
	size_t At;

	// The next token; false at the end of the text.
	bool Next(std::string& token)
	{
		while (At < Text.size() && (Text[At] == ' ' || Text[At] == ',' || Text[At] == '\n'))
			++At;
		if (At >= Text.size())
			return false;
		const size_t start = At;
		while (At < Text.size() && At - start < TA_IES_MAX_TOKEN && Text[At] != ' ' && Text[At] != ',' &&
		       Text[At] != '\n')
			++At;
		token.assign(Text, start, At - start);
		return true;
	}
	bool NextInt(int32_t& value)
	{
		std::string token;
		if (!Next(token))
			return false;
		value = taStringToS32(token.c_str());
		return true;
	}
	bool NextFloat(float& value)
	{
		std::string token;
		if (!Next(token))
			return false;
		value = static_cast<float>(taStringToDouble(token.c_str()));
		return true;
	}
};

int32_t TaIESSymmetry(float largestAngle)
{
	if (largestAngle == 0.0f || largestAngle == 360.0f)
		return 3;
	if (largestAngle == 90.0f)
		return 2;
	if (largestAngle == 180.0f)
		return 1;
	return 0;
}

// Reads count angles, their largest (at least 0) and the smallest step between
// neighbours (FLT_MAX with fewer than two). False when a value is missing or an
// angle does not rise above the one before it.
bool TaIESReadAngles(STaIESTokens& tokens, int32_t count, std::vector<float>& angles, float& largest, float& step)
{
	largest = 0.0f;
	step = FLT_MAX;
	for (int32_t i = 0; i < count; ++i)
	{
		float angle = 0.0f;
		if (!tokens.NextFloat(angle))
			return false;
		if (!angles.empty())
		{
			const float difference = angle - angles.back();
			if (!(difference > 0.0f))
				return false; // a grid step of 0 or less cannot be divided by
			if (difference < step)
				step = difference;
		}
		if (angle > largest)
			largest = angle;
		angles.push_back(angle);
	}
	return true;
}

// Lower and upper table indices around x and the weight between them.
void TaIESBracket(const std::vector<float>& table, float x, size_t& lower, size_t& upper, float& weight)
{
	// The table rises strictly, so "the largest angle not above x" and "the
	// smallest angle above x" are found by one search; a missing one is index 0.
	const size_t above = static_cast<size_t>(std::upper_bound(table.begin(), table.end(), x) - table.begin());
	lower = above > 0 ? above - 1 : 0;
	upper = above < table.size() ? above : 0;
	float difference = table[upper] - table[lower];
	if (difference == 0.0f)
		difference = 1.0f;
	weight = (x - table[lower]) / difference;
}

} // namespace

void CTaIESProfile::Clear()
{
	*this = CTaIESProfile();
}

bool CTaIESProfile::Load(const char* path)
{
	Clear();
	std::vector<uint8_t> bytes;
	if (!TaReadWholeFile(path, bytes))
		return false;
	return Parse(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

bool CTaIESProfile::Parse(const char* data, size_t size)
{
	Clear();
	// Text mode: a carriage return before a line feed belongs to the line end.
	std::string text;
	text.reserve(size);
	for (size_t i = 0; i < size; ++i)
	{
		if (data[i] == '\r' && i + 1 < size && data[i + 1] == '\n')
			continue;
		text.push_back(data[i]);
	}

	// Header scan, from the first line to the one holding "TILT".
	size_t lineStart = 0;
	bool tiltFound = false;
	size_t numbersStart = text.size();
	bool first = true;
	while (lineStart < text.size())
	{
		size_t lineEnd = text.find('\n', lineStart);
		const size_t next = lineEnd == std::string::npos ? text.size() : lineEnd + 1;
		if (lineEnd == std::string::npos)
			lineEnd = text.size();
		const std::string line = text.substr(lineStart, lineEnd - lineStart);
		if (line.size() > TA_IES_MAX_LINE)
			break;
		if (first)
			m_header = line;
		else if (line.find("[LUMCAT]") != std::string::npos)
			m_catalogue = line;
		else if (line.find("[MANUFAC]") != std::string::npos)
			m_manufacturer = line;
		else if (line.find("[LUMINAIRE]") != std::string::npos)
			m_luminaire = line;
		first = false;
		if (line.find("TILT") != std::string::npos)
		{
			if (line.find("NONE") == std::string::npos)
				return false;
			tiltFound = true;
			numbersStart = next;
			break;
		}
		lineStart = next;
	}
	if (!tiltFound)
		return false;

	STaIESTokens tokens{text, numbersStart};
	float dropped = 0.0f;
	tokens.NextInt(m_lampCount);
	tokens.NextInt(m_lumensPerLamp);
	tokens.NextFloat(m_multiplier);
	tokens.NextInt(m_verticalCount);
	tokens.NextInt(m_horizontalCount);
	tokens.NextInt(m_photometricType);
	tokens.NextInt(m_unitsType);
	tokens.NextFloat(m_width);
	tokens.NextFloat(m_length);
	tokens.NextFloat(m_height);
	for (int i = 0; i < 3; ++i)
		tokens.NextFloat(dropped); // ballast factor, ballast-lamp factor, input watts
	if (m_verticalCount <= 0 || m_horizontalCount <= 0)
		return false;

	float verticalStep = FLT_MAX;
	float horizontalStep = FLT_MAX;
	if (!TaIESReadAngles(tokens, m_verticalCount, m_vertical, m_maxVertical, verticalStep) ||
	    !TaIESReadAngles(tokens, m_horizontalCount, m_horizontal, m_maxHorizontal, horizontalStep))
		return false;
	if (horizontalStep == FLT_MAX)
		horizontalStep = 1.0f;
	const uint64_t values = static_cast<uint64_t>(m_horizontalCount) * static_cast<uint64_t>(m_verticalCount);
	m_maxCandela = 0.0f;
	for (uint64_t i = 0; i < values; ++i)
	{
		float candela = 0.0f;
		if (!tokens.NextFloat(candela))
			return false;
		if (candela > m_maxCandela)
			m_maxCandela = candela;
		m_candela.push_back(candela);
	}
	m_horizontalSymmetry = TaIESSymmetry(m_maxHorizontal);
	m_verticalSymmetry = TaIESSymmetry(m_maxVertical);
	m_horizontalStep = horizontalStep;
	m_verticalStep = verticalStep < TA_IES_MAX_VERTICAL_STEP ? verticalStep : TA_IES_MAX_VERTICAL_STEP;
	return Resample();
}

bool CTaIESProfile::Resample()
{
	// Single precision throughout, as the grid was always computed.
	const float columns = std::floor(m_maxHorizontal / m_horizontalStep);
	const float rows = std::floor(m_maxVertical / m_verticalStep);
	if (!(columns <= TA_IES_MAX_GRID_SIDE) || !(rows <= TA_IES_MAX_GRID_SIDE))
		return false;
	m_gridWidth = columns >= 1.0f ? static_cast<int32_t>(columns) : 1;
	m_gridHeight = static_cast<int32_t>(rows);
	if (m_gridHeight < 1 ||
	    static_cast<uint64_t>(m_gridWidth) * static_cast<uint64_t>(m_gridHeight) > TA_IES_MAX_GRID_SAMPLES)
		return false; // no texture of no rows, nor one far beyond any profile's needs

	std::vector<size_t> rowLower(static_cast<size_t>(m_gridHeight));
	std::vector<size_t> rowUpper(static_cast<size_t>(m_gridHeight));
	std::vector<float> rowWeight(static_cast<size_t>(m_gridHeight));
	for (int32_t j = 0; j < m_gridHeight; ++j)
		TaIESBracket(m_vertical, static_cast<float>(j) * m_verticalStep, rowLower[j], rowUpper[j], rowWeight[j]);
	const size_t v = static_cast<size_t>(m_verticalCount);
	m_grid.resize(static_cast<size_t>(m_gridWidth) * static_cast<size_t>(m_gridHeight));
	for (int32_t i = 0; i < m_gridWidth; ++i)
	{
		size_t hl = 0;
		size_t hu = 0;
		float wh = 0.0f;
		TaIESBracket(m_horizontal, static_cast<float>(i) * m_horizontalStep, hl, hu, wh);
		for (int32_t j = 0; j < m_gridHeight; ++j)
		{
			const size_t vl = rowLower[j];
			const size_t vu = rowUpper[j];
			const float wv = rowWeight[j];
			const float c0 = m_candela[hl * v + vl] + (m_candela[hl * v + vu] - m_candela[hl * v + vl]) * wv;
			const float c1 = m_candela[hu * v + vl] + (m_candela[hu * v + vu] - m_candela[hu * v + vl]) * wv;
			m_grid[static_cast<size_t>(i) * m_gridHeight + j] = c0 + (c1 - c0) * wh;
		}
	}
	return true;
}

std::vector<uint8_t> CTaIESProfile::BuildBlob(const std::string& name) const
{
	std::vector<uint8_t> blob = {'I', 'E', 'S', 'P'};
	blob.reserve(TA_IESP_HEADER_SIZE + name.size() + 1);
	auto u32 = [&blob](uint32_t value) {
		for (int i = 0; i < 4; ++i)
			blob.push_back(static_cast<uint8_t>(value >> (8 * i)));
	};
	auto f32 = [&u32](float value) {
		uint32_t bits = 0;
		std::memcpy(&bits, &value, sizeof(bits));
		u32(bits);
	};
	u32(TA_IESP_HEADER_SIZE);
	u32(static_cast<uint32_t>(TA_IESP_HEADER_SIZE + name.size() + 1));
	u32(TA_IESP_VERSION);
	f32(m_horizontalStep);
	f32(m_verticalStep);
	f32(static_cast<float>(m_gridWidth));
	f32(static_cast<float>(m_gridHeight));
	u32(static_cast<uint32_t>(m_horizontalSymmetry));
	u32(static_cast<uint32_t>(m_verticalSymmetry));
	blob.insert(blob.end(), name.begin(), name.end());
	blob.push_back(0);
	return blob;
}

STaTextureImage CTaIESProfile::BuildTexture() const
{
	STaTextureImage image;
	image.Width = static_cast<uint32_t>(m_gridWidth);
	image.Height = static_cast<uint32_t>(m_gridHeight);
	image.HasAlpha = false;
	image.Pixels.assign(static_cast<size_t>(image.Width) * image.Height * 4, 0);
	if (m_maxCandela == 0.0f)
		return image;
	for (int32_t j = 0; j < m_gridHeight; ++j)
	{
		for (int32_t i = 0; i < m_gridWidth; ++i)
		{
			const float value = std::floor(GetGrid(i, j) / m_maxCandela * 255.0f);
			// The low byte of the integer; out-of-range values (negative candela far
			// below the maximum) are clamped before the conversion.
			const float bounded = std::isnan(value) ? 0.0f : value;
			const float clamped = bounded < -2147483648.0f ? -2147483648.0f : (bounded > 2147483520.0f ? 2147483520.0f : bounded);
			const uint8_t grey = static_cast<uint8_t>(static_cast<int32_t>(clamped) & 0xFF);
			uint8_t* pixel = &image.Pixels[(static_cast<size_t>(j) * image.Width + i) * 4];
			pixel[0] = pixel[1] = pixel[2] = pixel[3] = grey;
		}
	}
	return image;
}
