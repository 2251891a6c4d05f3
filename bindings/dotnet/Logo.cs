// One logo of a configuration document.
using System.Collections.Generic;
using Newtonsoft.Json;

namespace Autocut
{
    /// <summary>
    /// A logo as the configuration document has it; a field left null is not
    /// given (left as the printer has it). A new logo needs both key codes;
    /// key codes 0 and 0 are no logo, which the document spells as a null logo.
    /// The bottom logo keeps no line count (only 0 is accepted there).
    /// </summary>
    public sealed class Logo
    {
        public byte? KeyCode1 { get; set; }
        public byte? KeyCode2 { get; set; }
        /// <summary>0 left, 1 centre, 2 right.</summary>
        public int? Alignment { get; set; }
        public byte? LineCount { get; set; }

        public Logo() { }

        public Logo(byte keyCode1, byte keyCode2, int alignment = 0, byte lineCount = 0)
        {
            KeyCode1 = keyCode1;
            KeyCode2 = keyCode2;
            Alignment = alignment;
            LineCount = lineCount;
        }

        public string ToJson()
        {
            return JsonValues.Write(WriteTo);
        }

        internal void WriteTo(JsonWriter json)
        {
            json.WriteStartObject();
            Write(json, "keyCode1", KeyCode1);
            Write(json, "keyCode2", KeyCode2);
            Write(json, "alignment", Alignment);
            Write(json, "lineCount", LineCount);
            json.WriteEndObject();
        }

        public override string ToString() { return ToJson(); }

        internal static Logo FromJson(IDictionary<string, object> members, string path)
        {
            JsonValues.RefuseUnknown(members, path, "keyCode1", "keyCode2", "alignment", "lineCount");
            var logo = new Logo();
            object value;
            if (members.TryGetValue("keyCode1", out value)) logo.KeyCode1 = (byte)JsonValues.Integer(value, path + ".keyCode1", 0, 255);
            if (members.TryGetValue("keyCode2", out value)) logo.KeyCode2 = (byte)JsonValues.Integer(value, path + ".keyCode2", 0, 255);
            if (members.TryGetValue("alignment", out value))
                logo.Alignment = (int)JsonValues.Integer(value, path + ".alignment", int.MinValue, int.MaxValue);
            if (members.TryGetValue("lineCount", out value)) logo.LineCount = (byte)JsonValues.Integer(value, path + ".lineCount", 0, 255);
            return logo;
        }

        static void Write(JsonWriter json, string name, long? value)
        {
            if (value == null) return;
            json.WritePropertyName(name);
            json.WriteValue(value.Value);
        }
    }
}
