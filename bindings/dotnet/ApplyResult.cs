// What ApplyConfigurationDocument reports.
using System.Collections.Generic;
using System.Linq;

namespace Autocut
{
    /// <summary>A field as it was and as it is (or, for Cleared, as it is to be
    /// written again). Values as in Difference.</summary>
    public sealed class Change
    {
        public string Field { get; internal set; }
        public object From { get; internal set; }
        public object To { get; internal set; }

        public override string ToString() { return Field + ": " + Outcomes.Show(From) + " -> " + Outcomes.Show(To); }

        internal static IList<Change> ListOf(object value, string path)
        {
            return JsonValues.Items(value, path)
                .Select((item, i) => JsonValues.Object(item, path + "[" + i + "]"))
                .Select((change, i) => new Change
                {
                    Field = JsonValues.Text(JsonValues.Member(change, "field"), path + "[" + i + "].field"),
                    From = Outcomes.Value(JsonValues.Member(change, "from"), path + "[" + i + "].from"),
                    To = Outcomes.Value(JsonValues.Member(change, "to"), path + "[" + i + "].to"),
                })
                .ToList().AsReadOnly();
        }
    }

    /// <summary>The outcome of Printer.Apply, as the library reports it whatever the result.</summary>
    public sealed class ApplyResult
    {
        /// <summary>"unchanged", "changed", "failed", "interrupted", or "planned" (a dry run).</summary>
        public string Outcome { get; private set; }
        /// <summary>"RESULT_OK" or the name of the result ("ERR_INTERRUPTED").</summary>
        public string Result { get; private set; }
        public int? Code { get; private set; }
        /// <summary>For a failure: what happened, and the port's account of it.</summary>
        public string Message { get; private set; }
        public string Detail { get; private set; }
        /// <summary>What changed, read back (planned, for a dry run).</summary>
        public IList<Change> Changes { get; private set; }
        /// <summary>The fields not known to be as desired.</summary>
        public IList<string> Unmet { get; private set; }
        /// <summary>The logos a write cleared that its unit did not get to write again,
        /// with the values to write.</summary>
        public IList<Change> Cleared { get; private set; }
        /// <summary>The fields that writes may have changed where the printer was not read back.</summary>
        public IList<string> AtRisk { get; private set; }
        public bool MayBeInSettingMode { get; private set; }
        /// <summary>What the printer holds now; null when it was not read.</summary>
        public ConfigurationDocument Configuration { get; private set; }
        /// <summary>The library's object as it wrote it, the plan ("plan") of a dry run included.</summary>
        public string Json { get; private set; }

        internal static ApplyResult FromJson(string json)
        {
            IDictionary<string, object> members = JsonValues.ParseObject(json, "the library's outcome");
            object code = JsonValues.Member(members, "code");
            object configuration = JsonValues.Member(members, "configuration");
            return new ApplyResult
            {
                Json = json,
                Outcome = JsonValues.Text(JsonValues.Member(members, "outcome"), "outcome"),
                Result = JsonValues.Text(JsonValues.Member(members, "result"), "result"),
                Code = code != null ? (int)JsonValues.Integer(code, "code", int.MinValue, int.MaxValue) : (int?)null,
                Message = JsonValues.Member(members, "message") as string,
                Detail = JsonValues.Member(members, "detail") as string,
                Changes = Change.ListOf(JsonValues.Member(members, "changes"), "changes"),
                Unmet = JsonValues.Texts(JsonValues.Member(members, "unmet"), "unmet"),
                Cleared = Change.ListOf(JsonValues.Member(members, "cleared"), "cleared"),
                AtRisk = JsonValues.Texts(JsonValues.Member(members, "atRisk"), "atRisk"),
                MayBeInSettingMode = JsonValues.Boolean(JsonValues.Member(members, "mayBeInSettingMode"), "mayBeInSettingMode"),
                Configuration = configuration != null
                    ? ConfigurationDocument.FromJson(JsonValues.Object(configuration, "configuration"), "configuration")
                    : null,
            };
        }
    }
}
