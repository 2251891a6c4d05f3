// The configuration document (docs/configuration.md, schema 1) as a class.
using System;
using System.Collections.Generic;
using Newtonsoft.Json;

namespace Autocut
{
    /// <summary>
    /// A printer's automatic-cut configuration, whole or in part: every field
    /// left unset is not given, and applying the document leaves it as the
    /// printer has it. Top and Bottom are given once assigned, null included
    /// (null: no logo); TopGiven and BottomGiven say so and can take it back.
    /// The configuration library checks the values when the document is used;
    /// ToJson writes what is set, Parse reads the schema's text.
    /// </summary>
    public sealed class ConfigurationDocument
    {
        static readonly string[] Fields =
            { "schema", "cutSetting", "top", "bottom", "extended30", "extended40", "extended41", "extended42", "extended43" };

        Logo top;
        Logo bottom;

        /// <summary>Customized setting 100, the automatic paper cut value.</summary>
        public ushort? CutSetting { get; set; }

        public Logo Top
        {
            get { return top; }
            set { top = value; TopGiven = true; }
        }

        public Logo Bottom
        {
            get { return bottom; }
            set { bottom = value; BottomGiven = true; }
        }

        public bool TopGiven { get; set; }
        public bool BottomGiven { get; set; }
        public bool? Extended30 { get; set; }
        public bool? Extended40 { get; set; }
        public bool? Extended41 { get; set; }
        public bool? Extended42 { get; set; }
        public bool? Extended43 { get; set; }

        /// <summary>The document as the schema has it, fields in its order.</summary>
        public string ToJson()
        {
            return JsonValues.Write(json =>
            {
                json.WriteStartObject();
                json.WritePropertyName("schema");
                json.WriteValue(1);
                if (CutSetting != null)
                {
                    json.WritePropertyName("cutSetting");
                    json.WriteValue(CutSetting.Value);
                }
                if (TopGiven) Write(json, "top", top);
                if (BottomGiven) Write(json, "bottom", bottom);
                Write(json, "extended30", Extended30);
                Write(json, "extended40", Extended40);
                Write(json, "extended41", Extended41);
                Write(json, "extended42", Extended42);
                Write(json, "extended43", Extended43);
                json.WriteEndObject();
            });
        }

        public override string ToString() { return ToJson(); }

        /// <summary>Reads a document; throws FormatException naming the field and the
        /// reason for text that is not one (not JSON, an unknown field, a wrong type,
        /// a number its field cannot hold, a schema other than 1).</summary>
        public static ConfigurationDocument Parse(string json)
        {
            if (json == null) throw new ArgumentNullException("json");
            return FromJson(JsonValues.ParseObject(json, "document"), "");
        }

        internal static ConfigurationDocument FromJson(IDictionary<string, object> members, string path)
        {
            JsonValues.RefuseUnknown(members, path, Fields);
            if (!members.ContainsKey("schema")) throw new FormatException(JsonValues.Path(path, "schema") + ": missing");
            JsonValues.Integer(members["schema"], JsonValues.Path(path, "schema"), 1, 1);
            var document = new ConfigurationDocument();
            object value;
            if (members.TryGetValue("cutSetting", out value))
                document.CutSetting = (ushort)JsonValues.Integer(value, JsonValues.Path(path, "cutSetting"), 0, 65535);
            if (members.TryGetValue("top", out value)) document.Top = LogoOf(value, JsonValues.Path(path, "top"));
            if (members.TryGetValue("bottom", out value)) document.Bottom = LogoOf(value, JsonValues.Path(path, "bottom"));
            document.Extended30 = Item(members, path, "extended30");
            document.Extended40 = Item(members, path, "extended40");
            document.Extended41 = Item(members, path, "extended41");
            document.Extended42 = Item(members, path, "extended42");
            document.Extended43 = Item(members, path, "extended43");
            return document;
        }

        static Logo LogoOf(object value, string path)
        {
            return value == null ? null : Logo.FromJson(JsonValues.Object(value, path), path);
        }

        static bool? Item(IDictionary<string, object> members, string path, string name)
        {
            object value;
            return members.TryGetValue(name, out value) ? JsonValues.Boolean(value, JsonValues.Path(path, name)) : (bool?)null;
        }

        static void Write(JsonWriter json, string name, Logo logo)
        {
            json.WritePropertyName(name);
            if (logo != null) logo.WriteTo(json);
            else json.WriteNull();
        }

        static void Write(JsonWriter json, string name, bool? value)
        {
            if (value == null) return;
            json.WritePropertyName(name);
            json.WriteValue(value.Value);
        }
    }
}
