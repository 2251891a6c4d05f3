// JSON text (RFC 8259) read with Newtonsoft.Json, refused where that reader
// is lenient: it takes '{"cutSetting":3' as a whole object, 010 as eight,
// a key given twice as the last one, and single quotes, comments, trailing
// commas, undefined and NaN as JSON. It also fails on numbers a decimal cannot
// hold (1e400), which are JSON. A document cut short or misread must be
// refused, not applied; numbers are read from their text.
using System;
using System.Collections.Generic;
using System.IO;
using System.Text.RegularExpressions;
using Newtonsoft.Json;

namespace Autocut
{
    /// <summary>Objects become dictionaries, arrays object[], numbers long when they
    /// are integers a long holds (2.0 and 2e0 too) and JsonNumber otherwise, and
    /// true, false, null, strings as they are.</summary>
    sealed class StrictJsonReader
    {
        const int MaxDepth = 64;
        static readonly Regex NumberGrammar = new Regex(@"\A-?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?\z",
                                                        RegexOptions.CultureInvariant);

        readonly string text;
        readonly JsonTextReader reader;
        int start;  // where the text of the token read begins, separators and whitespace before it included
        int end;    // and where it ends
        JsonToken token;

        StrictJsonReader(string text)
        {
            this.text = text;
            // On a single line the reader's position is the offset in the text
            // (versions count later lines differently). A line break is
            // whitespace between tokens and is refused inside a string.
            reader = new JsonTextReader(new StringReader(text.Replace('\r', ' ').Replace('\n', ' ')))
            {
                DateParseHandling = DateParseHandling.None,
                FloatParseHandling = FloatParseHandling.Decimal,
                MaxDepth = MaxDepth,
            };
        }

        /// <summary>The one value of text; FormatException with the offset otherwise.</summary>
        public static object Read(string text)
        {
            var json = new StrictJsonReader(text);
            try
            {
                if (!json.Next()) throw json.Error("the text holds no value", text.Length);
                object value = json.Value();
                int after = json.Space(json.end);
                if (after < text.Length) throw json.Error("more after the value", after);
                return value;
            }
            catch (JsonReaderException error)
            {
                string message = error.Message;
                int path = message.IndexOf(" Path '", StringComparison.Ordinal);
                if (path >= 0) message = message.Substring(0, path);
                message = message.TrimEnd('.');
                if (error.LineNumber > 0) message += " at offset " + error.LinePosition;
                throw new FormatException(message, error);
            }
        }

        bool Next()
        {
            start = end;
            try
            {
                if (!reader.Read()) return false;
                token = reader.TokenType;
                end = reader.LinePosition;
            }
            catch (JsonReaderException error)
            {
                // The reader fails on a number it cannot convert, beyond decimal's
                // range or not JSON's, and then goes on after it: one that is
                // JSON's is read from its text all the same.
                int at = start;
                while (at < error.LinePosition && (IsSpace(text[at]) || text[at] == ',')) ++at;
                if (error.LinePosition <= at || error.LinePosition > text.Length) throw;
                string literal = text.Substring(at, error.LinePosition - at);
                if (!error.Message.StartsWith("Input string '" + literal + "' is not a valid", StringComparison.Ordinal)) throw;
                if (!NumberGrammar.IsMatch(literal)) throw Error(literal + " is not a JSON number", at);
                token = JsonToken.Float;
                end = error.LinePosition;
            }
            return true;
        }

        void NextIn(string container)
        {
            if (!Next()) throw Error("the text ends inside " + container, text.Length);
        }

        object Value()
        {
            switch (token)
            {
                case JsonToken.StartObject: Literal(true); return Object();
                case JsonToken.StartArray: Literal(true); return Array();
                case JsonToken.String: return Text("a value");
                case JsonToken.Integer:
                case JsonToken.Float: return Number();
                case JsonToken.Boolean:
                case JsonToken.Null: Literal(true); return reader.Value;
                default: throw Misplaced("a value");
            }
        }

        object Object()
        {
            var members = new Dictionary<string, object>(StringComparer.Ordinal);
            while (true)
            {
                NextIn("an object");
                if (token == JsonToken.EndObject)
                {
                    Literal(false);
                    return members;
                }
                if (token != JsonToken.PropertyName) throw Misplaced("a key");
                int at = Literal(true);
                string key = Text("a key");
                if (members.ContainsKey(key)) throw Error("the key \"" + key + "\" given twice", at);
                NextIn("an object");
                members.Add(key, Value());
            }
        }

        object Array()
        {
            var items = new List<object>();
            while (true)
            {
                NextIn("an array");
                if (token == JsonToken.EndArray)
                {
                    Literal(false);
                    return items.ToArray();
                }
                items.Add(Value());
            }
        }

        /// <summary>A string or a key, in double quotes and without control characters.</summary>
        string Text(string what)
        {
            int open = Literal(true);
            if (text[open] != '"') throw Error("'" + text[open] + "' where " + what + " belongs", open);
            int close = text.LastIndexOf('"', end - 1, end - open);
            for (int at = open; at < close; ++at)
            {
                if (text[at] < 0x20) throw Error("a control character inside a string", at);
            }
            // A key's token runs on to the colon after it.
            for (int at = close + 1; at < end; ++at)
            {
                if (text[at] != ':' && !IsSpace(text[at])) throw Error("'" + text[at] + "' after a key", at);
            }
            return (string)reader.Value;
        }

        object Number()
        {
            int at = Literal(true);
            string literal = text.Substring(at, end - at);
            if (!NumberGrammar.IsMatch(literal)) throw Error(literal + " is not a JSON number", at);
            long integer;
            return JsonNumber.TryInteger(literal, out integer) ? (object)integer : new JsonNumber(literal);
        }

        /// <summary>Where the token's own text begins, after JSON whitespace and the
        /// comma before it (none before a closing bracket).</summary>
        int Literal(bool commaAllowed)
        {
            int at = start;
            for (; at < end; ++at)
            {
                char c = text[at];
                if (IsSpace(c)) continue;
                if (c == ',' && commaAllowed) continue;
                if (c == ',') throw Error("a comma before '" + text[end - 1] + "'", at);
                if (char.IsWhiteSpace(c)) throw Error("a character that is not JSON whitespace (U+" + ((int)c).ToString("X4") + ")", at);
                break;
            }
            return at;
        }

        int Space(int at)
        {
            while (at < text.Length && IsSpace(text[at])) ++at;
            return at;
        }

        static bool IsSpace(char c)
        {
            return c == ' ' || c == '\t' || c == '\n' || c == '\r';
        }

        /// <summary>What the reader takes and JSON has not (a comment, undefined, a
        /// constructor, nothing between two commas), quoted.</summary>
        FormatException Misplaced(string what)
        {
            int at = Literal(true);
            string found = at < end ? "'" + text.Substring(at, end - at).Trim() + "'" : "nothing";
            return Error(found + " where " + what + " belongs", at);
        }

        FormatException Error(string what, int at)
        {
            return new FormatException(what + " at offset " + at);
        }
    }
}
