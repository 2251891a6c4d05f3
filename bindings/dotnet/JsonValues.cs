// The values of the JSON the configuration library writes and of the
// documents hosts give, read by StrictJsonReader, checked field by field.
using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Linq;
using Newtonsoft.Json;

namespace Autocut
{
    static class JsonValues
    {
        /// <summary>One JSON object: its members by name.</summary>
        public static IDictionary<string, object> ParseObject(string text, string what)
        {
            object value;
            try
            {
                value = StrictJsonReader.Read(text);
            }
            catch (FormatException error)
            {
                throw new FormatException(what + ": not JSON: " + error.Message, error);
            }
            var members = value as IDictionary<string, object>;
            if (members == null) throw new FormatException(what + ": not a JSON object");
            return members;
        }

        /// <summary>The text write gives, on one line.</summary>
        public static string Write(Action<JsonWriter> write)
        {
            var text = new StringWriter(CultureInfo.InvariantCulture);
            using (var json = new JsonTextWriter(text)) write(json);
            return text.ToString();
        }

        public static object Member(IDictionary<string, object> members, string name)
        {
            object value;
            return members.TryGetValue(name, out value) ? value : null;
        }

        public static void RefuseUnknown(IDictionary<string, object> members, string path, params string[] known)
        {
            foreach (string name in members.Keys)
            {
                if (Array.IndexOf(known, name) < 0)
                    throw new FormatException(Path(path, name) + ": unknown field (known here: " + string.Join(", ", known) + ")");
            }
        }

        /// <summary>A whole number from minimum to maximum (2.0 is 2, as JSON Schema counts
        /// it); the reader gives every other number, 1e-40 and 2.5 among them, as a JsonNumber.</summary>
        public static long Integer(object value, string path, long minimum, long maximum)
        {
            if (!(value is long) || (long)value < minimum || (long)value > maximum)
                throw new FormatException(path + ": must be an integer from " + minimum + " to " + maximum + ", not " + Describe(value));
            return (long)value;
        }

        public static bool Boolean(object value, string path)
        {
            if (!(value is bool)) throw new FormatException(path + ": must be true or false, not " + Describe(value));
            return (bool)value;
        }

        public static string Text(object value, string path)
        {
            var text = value as string;
            if (text == null) throw new FormatException(path + ": must be a string, not " + Describe(value));
            return text;
        }

        public static IDictionary<string, object> Object(object value, string path)
        {
            var members = value as IDictionary<string, object>;
            if (members == null) throw new FormatException(path + ": must be an object, not " + Describe(value));
            return members;
        }

        public static IList<object> Items(object value, string path)
        {
            var items = value as object[];
            if (items == null) throw new FormatException(path + ": must be an array, not " + Describe(value));
            return items;
        }

        public static IList<string> Texts(object value, string path)
        {
            return Items(value, path).Select((item, i) => Text(item, path + "[" + i + "]")).ToList().AsReadOnly();
        }

        public static string Path(string parent, string name)
        {
            return string.IsNullOrEmpty(parent) ? name : parent + "." + name;
        }

        static string Describe(object value)
        {
            if (value == null) return "null";
            if (value is string) return "a string";
            if (value is bool) return (bool)value ? "true" : "false";
            if (value is object[]) return "an array";
            if (value is IDictionary<string, object>) return "an object";
            // A number as it was written, shortened as the configuration library shortens it.
            string text = Convert.ToString(value, CultureInfo.InvariantCulture);
            return text.Length > 40 ? text.Substring(0, 37) + "..." : text;
        }
    }
}
