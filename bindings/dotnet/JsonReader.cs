// A strict reader of JSON text (RFC 8259). The readers Mono ships take text
// that is not JSON as if it were: JavaScriptSerializer reads "{" as an empty
// object, the DataContract reader '{"cutSetting":3' as a whole one. A
// document cut short must be refused, not applied.
using System;
using System.Collections.Generic;
using System.Globalization;
using System.Text;

namespace Autocut
{
    /// <summary>Objects become dictionaries (a key given twice is refused: which one
    /// would count is a guess), arrays object[], numbers long or, with a fraction
    /// or an exponent, decimal (double beyond its range), and true, false, null,
    /// strings as they are.</summary>
    sealed class JsonReader
    {
        const int MaxDepth = 64;
        readonly string text;
        int at;
        int depth;

        JsonReader(string text) { this.text = text; }

        /// <summary>The one value of text; FormatException with the offset otherwise.</summary>
        public static object Read(string text)
        {
            var reader = new JsonReader(text);
            reader.Space();
            object value = reader.Value();
            reader.Space();
            if (reader.at < text.Length) throw reader.Error("more after the value");
            return value;
        }

        object Value()
        {
            if (at >= text.Length) throw Error("the text ends where a value belongs");
            char c = text[at];
            if (c == '{') return Nested(Object);
            if (c == '[') return Nested(Array);
            if (c == '"') return String();
            if (c == '-' || (c >= '0' && c <= '9')) return Number();
            if (Word("true")) return true;
            if (Word("false")) return false;
            if (Word("null")) return null;
            throw Error("'" + c + "' where a value belongs");
        }

        object Nested(Func<object> read)
        {
            if (++depth > MaxDepth) throw Error("nested deeper than " + MaxDepth);
            object value = read();
            --depth;
            return value;
        }

        object Object()
        {
            var members = new Dictionary<string, object>(StringComparer.Ordinal);
            ++at;
            Space();
            if (Take('}')) return members;
            while (true)
            {
                Space();
                if (at >= text.Length) throw Error("the text ends where a key belongs");
                if (text[at] != '"') throw Error("'" + text[at] + "' where a key belongs");
                int start = at;
                string key = String();
                Space();
                Expect(':');
                Space();
                if (members.ContainsKey(key)) { at = start; throw Error("the key \"" + key + "\" given twice"); }
                members.Add(key, Value());
                Space();
                if (Take('}')) return members;
                Expect(',');
            }
        }

        object Array()
        {
            var items = new List<object>();
            ++at;
            Space();
            if (Take(']')) return items.ToArray();
            while (true)
            {
                Space();
                items.Add(Value());
                Space();
                if (Take(']')) return items.ToArray();
                Expect(',');
            }
        }

        string String()
        {
            var value = new StringBuilder();
            ++at;
            while (true)
            {
                if (at >= text.Length) throw Error("the text ends inside a string");
                char c = text[at++];
                if (c == '"') return value.ToString();
                if (c < 0x20) { --at; throw Error("a control character inside a string"); }
                if (c != '\\') { value.Append(c); continue; }
                if (at >= text.Length) throw Error("the text ends inside a string");
                char escape = text[at++];
                switch (escape)
                {
                    case '"': case '\\': case '/': value.Append(escape); break;
                    case 'b': value.Append('\b'); break;
                    case 'f': value.Append('\f'); break;
                    case 'n': value.Append('\n'); break;
                    case 'r': value.Append('\r'); break;
                    case 't': value.Append('\t'); break;
                    case 'u':
                        int code;
                        if (at + 4 > text.Length ||
                            !int.TryParse(text.Substring(at, 4), NumberStyles.AllowHexSpecifier, CultureInfo.InvariantCulture, out code))
                            throw Error("\\u without four hexadecimal digits");
                        value.Append((char)code);
                        at += 4;
                        break;
                    default: --at; throw Error("an unknown escape \\" + escape);
                }
            }
        }

        object Number()
        {
            int start = at;
            Take('-');
            if (Take('0')) { }
            else if (!Digits()) throw Error("a number without digits");
            bool whole = true;
            if (Take('.'))
            {
                whole = false;
                if (!Digits()) throw Error("a fraction without digits");
            }
            if (at < text.Length && (text[at] == 'e' || text[at] == 'E'))
            {
                whole = false;
                ++at;
                if (!Take('+')) Take('-');
                if (!Digits()) throw Error("an exponent without digits");
            }
            string number = text.Substring(start, at - start);
            long integer;
            if (whole && long.TryParse(number, NumberStyles.AllowLeadingSign, CultureInfo.InvariantCulture, out integer)) return integer;
            decimal exact;
            if (decimal.TryParse(number, NumberStyles.Float, CultureInfo.InvariantCulture, out exact)) return exact;
            return double.Parse(number, NumberStyles.Float, CultureInfo.InvariantCulture);
        }

        bool Digits()
        {
            int start = at;
            while (at < text.Length && text[at] >= '0' && text[at] <= '9') ++at;
            return at > start;
        }

        bool Word(string word)
        {
            if (string.CompareOrdinal(text, at, word, 0, word.Length) != 0) return false;
            at += word.Length;
            return true;
        }

        bool Take(char c)
        {
            if (at >= text.Length || text[at] != c) return false;
            ++at;
            return true;
        }

        void Expect(char c)
        {
            if (!Take(c)) throw Error(at < text.Length ? "'" + text[at] + "' where '" + c + "' belongs" : "the text ends where '" + c + "' belongs");
        }

        void Space()
        {
            while (at < text.Length && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) ++at;
        }

        FormatException Error(string what)
        {
            return new FormatException(what + " at offset " + at);
        }
    }
}
