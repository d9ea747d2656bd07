#include "files/TaMemoryCompression.h"

#include "files/TaLzmaCodec.h"

#include <climits>
#include <cstddef>

int CTaMemoryCompressor::ComputeCompressionBufferSize(const void* data, int n)
{
	if (n < 0)
		return -1;
	const int64_t size = static_cast<int64_t>(n) / 3 + n + 133;
	return size > INT_MAX ? -1 : static_cast<int>(size);
}

int CTaMemoryCompressor::Compress(const void* source, int n, void* destination, int capacity)
{
	const int needed = ComputeCompressionBufferSize(source, n);
	if (needed < 0 || capacity < needed || destination == nullptr || (source == nullptr && n > 0))
		return 0;
	uint8_t* out = static_cast<uint8_t*>(destination);
	// Room for the stream: the capacity less the property bytes and the same
	// margin the size formula keeps.
	const size_t streamCapacity = static_cast<size_t>(static_cast<int64_t>(n) / 3 + n + 128);
	size_t streamLength = 0;
	static const uint8_t s_empty = 0;
	if (!TaLzmaEncode(out, out + TA_LZMA_PROPS_SIZE, streamCapacity, streamLength, n > 0 ? source : &s_empty,
	                  static_cast<size_t>(n)))
		return 0;
	return TA_LZMA_PROPS_SIZE + static_cast<int>(streamLength);
}

bool CTaMemoryDecompressor::Initialize(const void* block, int size, int64_t expectedOutput)
{
	Release();
	if (block == nullptr || size < TA_LZMA_PROPS_SIZE)
		return false;
	m_pDecoder = TaLzmaDecoderCreate(static_cast<const uint8_t*>(block), expectedOutput);
	if (m_pDecoder == nullptr)
		return false;
	m_pInput = static_cast<const uint8_t*>(block);
	m_iInputSize = size;
	m_iConsumed = 0;
	m_iProduced = 0;
	m_bFailed = false;
	m_bCleanEnd = false;
	return true;
}

void CTaMemoryDecompressor::Restart()
{
	if (m_pDecoder == nullptr)
		return;
	TaLzmaDecoderRestart(m_pDecoder);
	m_iConsumed = 0;
	m_iProduced = 0;
	m_bFailed = false;
	m_bCleanEnd = false;
}

int CTaMemoryDecompressor::DecompressOutputBytes(void* output, int n)
{
	if (m_pDecoder == nullptr || m_bFailed || n <= 0)
		return 0;
	if (m_iConsumed == 0)
		m_iConsumed = TA_LZMA_PROPS_SIZE;
	uint8_t* out = static_cast<uint8_t*>(output);
	int produced = 0;
	while (produced < n)
	{
		size_t room = static_cast<size_t>(n - produced);
		size_t available = static_cast<size_t>(m_iInputSize - m_iConsumed);
		static uint8_t s_noInput = 0;
		const uint8_t* input = available > 0 ? m_pInput + m_iConsumed : &s_noInput;
		ETaLzmaStep step = TaLzmaDecoderStep(m_pDecoder, out + produced, room, input, available, false);
		produced += static_cast<int>(room);
		m_iConsumed += static_cast<int>(available);
		m_bCleanEnd = step == e_lzma_step_clean_end && m_iConsumed == m_iInputSize;
		if (step == e_lzma_step_error)
		{
			m_bFailed = true;
			break;
		}
		if (step == e_lzma_step_end_mark)
			break;
		if (room == 0 && available == 0)
		{
			// No progress before the asked bytes: the block ends before its stream
			// does (a stream without end mark ends only where its size says).
			m_bFailed = true;
			break;
		}
	}
	return produced;
}

int CTaMemoryDecompressor::DecompressInputBytes(void* output, int inputLimit, int outputCapacity)
{
	if (m_pDecoder == nullptr || m_bFailed || outputCapacity <= 0 || inputLimit < 0)
		return 0;
	if (m_iConsumed >= m_iInputSize)
		return 0;
	int window = inputLimit < m_iInputSize - m_iConsumed ? inputLimit : m_iInputSize - m_iConsumed;
	if (m_iConsumed == 0)
	{
		m_iConsumed = TA_LZMA_PROPS_SIZE;
		window -= TA_LZMA_PROPS_SIZE;
		if (window < 0)
			window = 0;
	}
	size_t room = static_cast<size_t>(outputCapacity);
	size_t available = static_cast<size_t>(window);
	const bool finish = static_cast<int64_t>(outputCapacity) + m_iProduced > 5000000;
	ETaLzmaStep step = TaLzmaDecoderStep(m_pDecoder, static_cast<uint8_t*>(output) + m_iProduced, room,
	                                     m_pInput + m_iConsumed, available, finish);
	m_iConsumed += static_cast<int>(available);
	m_iProduced += static_cast<int>(room);
	m_bCleanEnd = step == e_lzma_step_clean_end && m_iConsumed == m_iInputSize;
	if (step == e_lzma_step_error)
		m_bFailed = true;
	return static_cast<int>(room);
}

bool CTaMemoryDecompressor::FinishStream()
{
	if (m_pDecoder == nullptr || m_bFailed)
		return false;
	if (m_iConsumed == 0)
		m_iConsumed = TA_LZMA_PROPS_SIZE;
	static uint8_t s_noOutput = 0;
	while (true)
	{
		size_t room = 0;
		size_t available = static_cast<size_t>(m_iInputSize - m_iConsumed);
		// Asked to finish at the output limit, the decoder also reads an end mark
		// there (other LZMA encoders write one): that is a clean end too.
		ETaLzmaStep step = TaLzmaDecoderStep(m_pDecoder, &s_noOutput, room,
		                                     available > 0 ? m_pInput + m_iConsumed : &s_noOutput, available, true);
		m_iConsumed += static_cast<int>(available);
		m_bCleanEnd = (step == e_lzma_step_clean_end || step == e_lzma_step_end_mark) && m_iConsumed == m_iInputSize;
		if (step == e_lzma_step_error)
			m_bFailed = true;
		if (m_bFailed || available == 0)
			break;
	}
	return m_bCleanEnd;
}

void CTaMemoryDecompressor::Release()
{
	TaLzmaDecoderDestroy(m_pDecoder);
	m_pDecoder = nullptr;
	m_pInput = nullptr;
	m_iInputSize = 0;
	m_iConsumed = 0;
	m_iProduced = 0;
	m_bFailed = false;
	m_bCleanEnd = false;
}
