// Text to and from the configuration library: NUL-terminated UTF-8.
using System;
using System.Text;

namespace Autocut
{
    static class Utf8Text
    {
        static readonly UTF8Encoding Strict = new UTF8Encoding(false, true);

        /// <summary>text as the library takes it. A NUL inside would end the text
        /// early without a word, and a lone surrogate has no UTF-8: both are refused.</summary>
        public static byte[] ToNative(string text, string what)
        {
            if (text == null) throw new ArgumentNullException(what);
            int nul = text.IndexOf('\0');
            if (nul >= 0)
                throw new ArgumentException(what + " holds a NUL character at offset " + nul + ", which no JSON text holds", what);
            byte[] bytes;
            try
            {
                bytes = Strict.GetBytes(text);
            }
            catch (EncoderFallbackException error)
            {
                throw new ArgumentException(what + " is not valid Unicode: " + error.Message, what, error);
            }
            Array.Resize(ref bytes, bytes.Length + 1);
            return bytes;
        }

        /// <summary>The text the library wrote into buffer, up to its NUL.</summary>
        public static string FromNative(byte[] buffer)
        {
            int end = Array.IndexOf(buffer, (byte)0);
            return Encoding.UTF8.GetString(buffer, 0, end >= 0 ? end : buffer.Length);
        }
    }
}
