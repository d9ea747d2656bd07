// TaIESProfile.h -- CTaIESProfile, a photometric light profile in the IES
// LM-63 text format, resampled onto a regular grid of angles: the texture
// compiler turns it into a grey texture of normalised intensities and an
// "IESP" blob that describes the grid.
//
// The text: a header line, keyword lines ("[LUMCAT]", "[MANUFAC]",
// "[LUMINAIRE]", ...) up to the line holding "TILT" (which must say "NONE"),
// then numbers separated by blanks, commas or line ends: lamp count, lumens
// per lamp, candela multiplier, vertical and horizontal angle counts V and H,
// photometric type, units type, width, length, height, ballast factor,
// ballast-lamp factor, input watts; V vertical angles, H horizontal angles,
// then H rows of V candela values.
//
// The IESP blob (little-endian): "IESP", u32 name offset 40, u32 total size,
// u32 version 0x00010000, f32 horizontal step, f32 vertical step, f32 grid
// width W, f32 grid height G, s32 horizontal symmetry, s32 vertical symmetry,
// then the name and a NUL.
//
// Cost: the tables and the W x G grid of floats, held by the object.
#pragma once

#include "TaTextureImage.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t TA_IESP_HEADER_SIZE = 40;
constexpr uint32_t TA_IESP_VERSION = 0x00010000;

class CTaIESProfile
{
public:
	// Reads the profile and resamples it. False when the file cannot be read, has
	// no TILT line, a TILT line without "NONE", no angles (V or H of 0), an angle
	// table that repeats or falls, a missing angle or candela value, or a grid of
	// no rows, a side above 16384 or more than 2^22 samples.
	bool Load(const char* path);
	bool Parse(const char* text, size_t size);

	// The blob for the given name.
	std::vector<uint8_t> BuildBlob(const std::string& name) const;

	// The W x G grey texture: column i horizontal sample i, row j vertical sample
	// j, each byte floor(grid / maximum candela x 255) (0 when the maximum is 0).
	STaTextureImage BuildTexture() const;

	const std::string& GetHeaderLine() const { return m_header; }
	const std::string& GetCatalogueLine() const { return m_catalogue; }
	const std::string& GetManufacturerLine() const { return m_manufacturer; }
	const std::string& GetLuminaireLine() const { return m_luminaire; }
	int32_t GetVerticalCount() const { return m_verticalCount; }
	int32_t GetHorizontalCount() const { return m_horizontalCount; }
	float GetMaximumCandela() const { return m_maxCandela; }
	float GetHorizontalStep() const { return m_horizontalStep; } // as stored for the outputs
	float GetVerticalStep() const { return m_verticalStep; }     // after the 0.2 degree limit
	int32_t GetHorizontalSymmetry() const { return m_horizontalSymmetry; }
	int32_t GetVerticalSymmetry() const { return m_verticalSymmetry; }
	int32_t GetGridWidth() const { return m_gridWidth; }
	int32_t GetGridHeight() const { return m_gridHeight; }
	// Resampled candela at horizontal sample i, vertical sample j.
	float GetGrid(int32_t i, int32_t j) const { return m_grid[static_cast<size_t>(i) * m_gridHeight + j]; }

private:
	void Clear();
	bool Resample();

	std::string m_header;
	std::string m_catalogue;
	std::string m_manufacturer;
	std::string m_luminaire;
	int32_t m_lampCount = 0;
	int32_t m_lumensPerLamp = 0;
	float m_multiplier = 0.0f;
	int32_t m_verticalCount = 0;
	int32_t m_horizontalCount = 0;
	int32_t m_photometricType = 0;
	int32_t m_unitsType = 0;
	float m_width = 0.0f;
	float m_length = 0.0f;
	float m_height = 0.0f;
	std::vector<float> m_vertical;
	std::vector<float> m_horizontal;
	std::vector<float> m_candela; // H rows of V values
	float m_maxCandela = 0.0f;
	float m_verticalStep = 0.0f;
	float m_horizontalStep = 0.0f;
	float m_maxVertical = 0.0f;
	float m_maxHorizontal = 0.0f;
	int32_t m_horizontalSymmetry = 0;
	int32_t m_verticalSymmetry = 0;
	int32_t m_gridWidth = 0;
	int32_t m_gridHeight = 0;
	std::vector<float> m_grid; // W rows of G values
};
