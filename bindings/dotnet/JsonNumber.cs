// A JSON number taken by its text, not by what a decimal or a double makes of
// it: 1e-40 is no integer though a decimal holds it as 0, and
// 65535.00000000000000000000000001 is not 65535 though a decimal rounds it so.
using System.Numerics;

namespace Autocut
{
    /// <summary>A number that no long holds exactly (a fraction, or an integer beyond
    /// long's range), kept as it was written.</summary>
    sealed class JsonNumber
    {
        // No long has more digits; a longer integer is out of range without
        // being computed, so 1e999999999 costs nothing.
        const int LongDigits = 19;

        readonly string text;

        public JsonNumber(string text) { this.text = text; }

        public override string ToString() { return text; }

        /// <summary>The integer text names, exactly, when it is one and a long holds it
        /// (2.00e2 is 200, -0 and 0e999 are 0). text matches the JSON number grammar.</summary>
        public static bool TryInteger(string text, out long value)
        {
            value = 0;
            bool negative = text[0] == '-';
            int exponentAt = text.IndexOfAny(new[] { 'e', 'E' });
            string mantissa = exponentAt < 0 ? text : text.Substring(0, exponentAt);
            int point = mantissa.IndexOf('.');
            int fractionDigits = point < 0 ? 0 : mantissa.Length - point - 1;
            string digits = mantissa.Replace(".", "").TrimStart('-', '0');
            if (digits.Length == 0) return true;
            string significant = digits.TrimEnd('0');
            long power = (long)digits.Length - significant.Length - fractionDigits;
            if (exponentAt >= 0)
            {
                string exponent = text.Substring(exponentAt + 1);
                bool down = exponent[0] == '-';
                exponent = exponent.TrimStart('+', '-').TrimStart('0');
                // Beyond nine digits the exponent alone puts the number out of
                // range or out of the integers.
                if (exponent.Length > 9) return false;
                long shift = exponent.Length == 0 ? 0 : long.Parse(exponent);
                power += down ? -shift : shift;
            }
            // With no trailing zero left, a negative power leaves a fraction.
            if (power < 0 || significant.Length + power > LongDigits) return false;
            BigInteger number = BigInteger.Parse(significant) * BigInteger.Pow(10, (int)power);
            if (negative) number = -number;
            if (number < long.MinValue || number > long.MaxValue) return false;
            value = (long)number;
            return true;
        }
    }
}
