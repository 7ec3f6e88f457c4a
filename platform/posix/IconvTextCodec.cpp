/*
 * Converts text between CP936 and UTF-8 through iconv and reports no conversion errors: bytes that
 * cannot be converted become question marks. Each public function keeps one Converter, made on its
 * first call and used by all later ones.
 */
#include "platform/TextCodec.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>

namespace platform {
namespace {

// One converter per direction, opened on first use; iconv descriptors are not
// thread-safe, so each is used under its own lock.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter()
    {
        if (cd_ != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    std::string Convert(std::string_view in)
    {
        std::string out;
        if (in.empty())
            return out;
        if (cd_ == reinterpret_cast<iconv_t>(-1)) {
            // With no converter to use, ASCII is kept and each other byte becomes a question mark,
            // so a three-byte UTF-8 character gives three.
            for (char c : in)
                out.push_back(static_cast<unsigned char>(c) < 0x80 ? c : '?');
            return out;
        }
        std::lock_guard<std::mutex> guard(lock_);
        // Puts the descriptor back in its initial state, so nothing left over from an earlier call
        // affects this one.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        out.resize(in.size() * 4 + 8);
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        char* dst = out.data();
        size_t dstLeft = out.size();
        while (srcLeft > 0) {
            size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            if (r != static_cast<size_t>(-1))
                break;
            if (errno == E2BIG) {
                size_t used = static_cast<size_t>(dst - out.data());
                out.resize(out.size() * 2);
                // The resize may move the buffer, so dst is found again from its offset. The input
                // pointers already stand behind what was converted, and the loop goes on from
                // there.
                dst = out.data() + used;
                dstLeft = out.size() - used;
                continue;
            }
            // EILSEQ or EINVAL (a cut sequence at the end): skip one byte.
            ++src;
            // Conversion resumes at the next byte: in UTF-8 input, a stray 0x80 between a and b
            // gives "a?b".
            --srcLeft;
            if (dstLeft == 0) {
                size_t used = static_cast<size_t>(dst - out.data());
                out.resize(out.size() * 2);
                dst = out.data() + used;
                dstLeft = out.size() - used;
            }
            *dst++ = '?';
            --dstLeft;
        }
        out.resize(static_cast<size_t>(dst - out.data()));
        return out;
    }

private:
    iconv_t cd_;
    std::mutex lock_;
};

}  // namespace

std::string GbkToUtf8(std::string_view gbk)
{
    static Converter converter("UTF-8", "CP936");
    return converter.Convert(gbk);
}

std::string Utf8ToGbk(std::string_view utf8)
{
    static Converter converter("CP936", "UTF-8");
    return converter.Convert(utf8);
}

}  // namespace platform
