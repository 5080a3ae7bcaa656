using System;
using VaravEngine;

namespace NavigationScripts
{
    // What the scripts did, in order, as words separated by spaces.
    public static class Trace
    {
        public static string Text = "";
        public static void Add(string entry) { Text = Text.Length == 0 ? entry : Text + " " + entry; }
        public static string Take() { string text = Text; Text = ""; return text; }
    }

    // Sends its agent to the target from Start and notes, once, that it is crossing a link.
    public class Walker : MonoBehaviour
    {
        public static Vector3 Target = new Vector3(7.0f, 0.0f, 2.0f);
        NavMeshAgent m_Agent;
        bool m_SawLink;

        void Start()
        {
            m_Agent = GetComponent<NavMeshAgent>();
            m_Agent.stoppingDistance = 0.2f;
            Trace.Add("start " + m_Agent.SetDestination(Target));
        }

        void Update()
        {
            if (!m_SawLink && m_Agent.isOnOffMeshLink)
            {
                m_SawLink = true;
                Trace.Add("link");
            }
        }
    }

    // Calls made from script on an agent; each answers what came back or what was raised.
    public static class AgentCases
    {
        static string Raised(Action call)
        {
            try
            {
                call();
                return "returned";
            }
            catch (NullReferenceException e)
            {
                return "NullReferenceException[" + e.Message + "]";
            }
        }

        public static string DestroyedAgent(NavMeshAgent agent)
        {
            VaravEngine.Object.DestroyImmediate(agent);
            return Raised(() => { float speed = agent.speed; }) + " " + Raised(() => agent.ResetPath());
        }

        public static string NullPath(NavMeshAgent agent)
        {
            return Raised(() => agent.SetPath(null)) + " " + Raised(() => agent.CalculatePath(new Vector3(0, 0, 0), null));
        }

        // The runtime refuses a null receiver itself; a destroyed agent resolves to nothing as a
        // null one would, and the null path is what is reported.
        public static string NullPathOnADestroyedAgent(NavMeshAgent agent)
        {
            VaravEngine.Object.DestroyImmediate(agent);
            return Raised(() => agent.SetPath(null));
        }

        public static string DestinationWhileUnplaced(NavMeshAgent agent)
        {
            return Raised(() => agent.destination = new Vector3(1, 0, 1));
        }

        public static string PathOfThePlacedAgent(NavMeshAgent agent)
        {
            NavMeshPath path = new NavMeshPath();
            bool found = agent.CalculatePath(new Vector3(3.5f, 0.0f, 3.5f), path);
            bool set = agent.SetPath(path);
            NavMeshHit hit;
            bool edge = agent.FindClosestEdge(out hit);
            return found + " " + path.status + " " + set + " " + agent.hasPath + " " + edge + " " + hit.hit;
        }
    }
}

namespace NavigationScripts
{
    // The static mesh queries, the link's and the obstacle's properties and the path's corners from
    // script; each answers a text of what came back.
    public static class MeshCases
    {
        public static NavMeshPath Kept;

        public static string PathAcross()
        {
            Kept = new NavMeshPath();
            bool found = NavMesh.CalculatePath(new Vector3(0.5f, 0, 0.5f), new Vector3(2.5f, 0, 3.5f), NavMesh.AllLayers, Kept);
            return found + " " + Kept.status + " " + (Kept.corners.Length >= 2);
        }

        public static string PathAgain()
        {
            bool found = NavMesh.CalculatePath(new Vector3(0.5f, 0, 0.5f), new Vector3(2.5f, 0, 3.5f), NavMesh.AllLayers, Kept);
            NavMeshHit hit;
            bool sampled = NavMesh.SamplePosition(new Vector3(1, 0, 1), out hit, 1.0f, NavMesh.AllLayers);
            return found + " " + Kept.status + " " + sampled + " " + hit.hit + " " + float.IsPositiveInfinity(hit.distance);
        }

        public static string Triangles()
        {
            Vector3[] vertices;
            int[] indices;
            NavMesh.Triangulate(out vertices, out indices);
            NavMeshHit hit;
            bool sampled = NavMesh.SamplePosition(new Vector3(1, 0.2f, 1), out hit, 1.0f, NavMesh.AllLayers);
            return vertices.Length + " " + indices.Length + " " + sampled + " " + NavMesh.GetNavMeshLayerFromName("Jump") +
                   " " + NavMesh.GetLayerCost(2);
        }

        public static string LinkProperties(OffMeshLink link, Transform start)
        {
            link.autoUpdatePositions = true;
            link.startTransform = start;
            OffMeshLinkData data = new OffMeshLinkData();
            return link.autoUpdatePositions + " " + (link.startTransform == start) + " " + link.biDirectional + " " +
                   link.costOverride + " " + (data.offMeshLink == null);
        }

        public static string ObstacleProperties(NavMeshObstacle obstacle)
        {
            obstacle.radius = 0.75f;
            obstacle.velocity = new Vector3(1, 0, 2);
            obstacle.carvingMoveThreshold = 0.5f;
            return obstacle.radius + " " + obstacle.velocity.z + " " + obstacle.carving + " " + obstacle.carvingMoveThreshold;
        }
    }
}
